#pragma once

#include <QString>

// The directory under which the program's shipped files (the cues) are looked up.
QString resource_base_dir();

// resource_base_dir() joined with a relative path.
QString resource_path(const QString& relative_path);
