// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/routes.h"

#include <array>

namespace {

// The names this computer has for itself on loopback, as a browser on it writes them in a Host.
constexpr std::array<const char*, 3> LOOPBACK_HOSTS{"127.0.0.1", "localhost", "[::1]"};
constexpr std::size_t MAX_VALUE = 64;

} // namespace

// In "a=1&b&a=2", a gives "1" and b, having no '=', gives nothing, as a missing name does. Values
// are not percent-decoded, and are views that last only as long as the request's text.
std::string_view Query::operator[](std::string_view name) const
{
    std::string_view rest = query_;
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos && pair.substr(0, eq) == name)
            return pair.substr(eq + 1).substr(0, MAX_VALUE);
    }
    return {};
}

std::string_view query_of(const Request& request)
{
    const std::string_view target(request.target().data(), request.target().size());
    const std::size_t question = target.find('?');
    return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

int Routes::add_section(Section section)
{
    sections_.push_back(std::move(section));
    // The index is the section's handle; sections are never removed, so it stays good.
    return static_cast<int>(sections_.size()) - 1;
}

void Routes::set(Route route)
{
    // Copied out first, because the route itself is moved from in the same call.
    std::string path = route.path;
    routes_.insert_or_assign(std::move(path), std::move(route));
}

void Routes::remove(const std::string& path)
{
    routes_.erase(path);
}

const Route* Routes::find(std::string_view path) const
{
    // The map's std::less<> allows a lookup by view without building a string. The pointer
    // returned is good until that path is removed; a set on the path changes what it points to.
    const auto found = routes_.find(path);
    return found == routes_.end() ? nullptr : &found->second;
}

void Routes::open(int section, bool open)
{
    if (section >= 0 && section < static_cast<int>(sections_.size()))
        sections_[static_cast<std::size_t>(section)].open = open;
}

bool Routes::is_open(int section) const
{
    // A negative section counts as open, an index past the end as closed.
    return section < 0 || (section < static_cast<int>(sections_.size()) &&
                           sections_[static_cast<std::size_t>(section)].open);
}

const Answer& Routes::wrong_host(int section, const Answer& fallback) const
{
    if (section < 0 || section >= static_cast<int>(sections_.size())) return fallback;
    return sections_[static_cast<std::size_t>(section)].wrong_host;
}

const Answer& Routes::off(int section) const
{
    // at() throws for -1, so this is only for a route in a section; one of none is never off.
    return sections_.at(static_cast<std::size_t>(section)).off;
}

Doors::Doors(const std::string& link_host, unsigned short port)
{
    const std::string port_text = ":" + std::to_string(port);
    doors_.push_back({link_host + port_text, "http://" + link_host + port_text, false});
    for (const char* name : LOOPBACK_HOSTS) {
        const std::string host = name + port_text;
        doors_.push_back({host, "http://" + host, true});
    }
}

std::string Doors::host_for(std::string_view host, bool loopback_peer) const
{
    for (const Door& door : doors_)
        if (door.host == host && (loopback_peer || !door.loopback_only)) return door.host;
    return {};
}

bool Doors::origin_allowed(std::string_view origin, bool loopback_peer) const
{
    for (const Door& door : doors_)
        if (door.origin == origin && (loopback_peer || !door.loopback_only)) return true;
    return false;
}
