#include "sound/resources.h"

#include <QDir>

QString resource_base_dir() { return QDir::currentPath(); }

QString resource_path(const QString& relative_path)
{
    return QDir::cleanPath(QDir(resource_base_dir()).filePath(relative_path));
}
