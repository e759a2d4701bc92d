// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/button_map.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {

// Resolves a controller button press to a team and keeps the teams' bindings in QSettings between
// runs. While the configured flag is false, the team comes straight from the button index on the
// first controller; once it is true, the bindings array is searched instead. Both bind and remove
// set that flag, so settle_zero_setup has to run before them if the other teams are to keep their
// implied buttons. Changes reach the settings only through save.
const QString GROUP = QStringLiteral("buzzers");
const QString CONFIGURED = QStringLiteral("configured");

// Teams count from 0 in memory but from 1 in the settings, so team 0 is stored under "team1".
QString team_group(int team)
{
    return QStringLiteral("team%1").arg(team + 1);
}

bool valid_guid(const QString& guid)
{
    // Only lower-case digits match, which is why load lowers the text first.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(guid).hasMatch();
}

} // namespace

int ButtonMap::team_for(const ButtonRef& pressed, const std::optional<ButtonRef>& first_controller,
                        int team_count) const
{
    if (!configured_) {
        // The GUID and ordinal are compared without the button, as operator== would also demand
        // equal buttons. With 4 teams, button 3 gives team 3 and button 4 gives -1.
        const bool first = first_controller && first_controller->guid == pressed.guid &&
                           first_controller->ordinal == pressed.ordinal;
        return first && pressed.button < team_count ? pressed.button : -1;
    }
    for (int team = 0; team < team_count && team < MAX_TEAMS; ++team)
        if (bindings_[team] && bindings_[team]->button == pressed) return team;
    return -1;
}

const std::optional<Binding>& ButtonMap::binding(int team) const
{
    static const std::optional<Binding> none;
    return team >= 0 && team < MAX_TEAMS ? bindings_[team] : none;
}

void ButtonMap::settle_zero_setup(const Binding& first_controller, int team_count, int button_count)
{
    if (configured_) return;
    // With 6 teams and 4 buttons, teams 0 to 3 are bound and the last two stay without a buzzer.
    for (int team = 0; team < team_count && team < button_count && team < MAX_TEAMS; ++team) {
        Binding settled = first_controller;
        settled.button.button = team;
        bindings_[team] = settled;
    }
    configured_ = true;
}

void ButtonMap::bind(int team, const Binding& binding)
{
    if (team < 0 || team >= MAX_TEAMS) return;
    // Clearing earlier holders first keeps each button with one team, so the first match in
    // team_for is the only one.
    for (auto& held : bindings_)
        if (held && held->button == binding.button) held.reset();
    bindings_[team] = binding;
    configured_ = true;
}

void ButtonMap::remove(int team)
{
    if (team < 0 || team >= MAX_TEAMS) return;
    bindings_[team].reset();
    configured_ = true;
}

void ButtonMap::load(QSettings& settings)
{
    bindings_ = {};
    settings.beginGroup(GROUP);
    configured_ = settings.value(CONFIGURED, false).toBool();
    for (int team = 0; team < MAX_TEAMS; ++team) {
        settings.beginGroup(team_group(team));
        // A missing key converts to 0, so only these flags tell it from a real index 0.
        bool ordinal_ok = false;
        bool button_ok = false;
        Binding read{{settings.value(QStringLiteral("guid")).toString().toLower(),
                      settings.value(QStringLiteral("controller")).toInt(&ordinal_ok),
                      settings.value(QStringLiteral("button")).toInt(&button_ok)},
                     settings.value(QStringLiteral("name")).toString()};
        settings.endGroup();
        // The settings file is the user's to edit: whatever it holds must not bind a button
        // twice or point outside what SDL can report.
        if (!valid_guid(read.button.guid) || !ordinal_ok || !button_ok || read.button.ordinal < 0 ||
            read.button.ordinal > MAX_ORDINAL || read.button.button < 0 ||
            read.button.button >= MAX_BUTTONS)
            continue;
        // Teams load in ascending order, so the lowest team keeps a duplicated button.
        const bool taken = std::any_of(bindings_.begin(), bindings_.end(), [&](const auto& held) {
            return held && held->button == read.button;
        });
        if (!taken) bindings_[team] = read;
    }
    settings.endGroup();
}

void ButtonMap::save(QSettings& settings) const
{
    // Without this, entries of teams that have since lost their binding would return on the next
    // load.
    settings.remove(GROUP);
    settings.beginGroup(GROUP);
    settings.setValue(CONFIGURED, configured_);
    for (int team = 0; team < MAX_TEAMS; ++team) {
        if (!bindings_[team]) continue;
        settings.beginGroup(team_group(team));
        settings.setValue(QStringLiteral("guid"), bindings_[team]->button.guid);
        settings.setValue(QStringLiteral("controller"), bindings_[team]->button.ordinal);
        settings.setValue(QStringLiteral("button"), bindings_[team]->button.button);
        settings.setValue(QStringLiteral("name"), bindings_[team]->controller_name);
        settings.endGroup();
    }
    settings.endGroup();
    settings.sync();
}
