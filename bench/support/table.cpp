// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/table.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Turns rows of samples into a printed report and an exit status. Each row's samples are reduced
// to median, p99, min and max, and its median, or for a rise the gap between two medians, is
// divided by its budget into a ratio where above 1 is over. print_rows works on sorted copies, so
// the samples stay in the order they were taken, which the rise check needs. The ratio alone
// decides both the list of rows over budget and the status.
QString figure(double value, const QString& unit)
{
    // Other units keep no decimals; 2.5 ms prints as "2.500 ms", 12.34 ms as "12.3 ms".
    int decimals = 0;
    if (unit == QLatin1String("ms")) decimals = value < 10 ? 3 : 1;
    // A share of one core: hundredths, since the target is 1 %.
    if (unit == QLatin1String("%") && value < 10) decimals = 2;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + unit;
}

// Takes a copy to sort, leaving the caller's order alone. The values must not be empty: with n = 0
// the even branch would index before the start.
double median_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The 99th percentile by nearest rank.
double p99_of(const std::vector<double>& sorted)
{
    // With 10 samples the rank is ceil(9.9) = 10, so p99 is then simply the maximum.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Figure over limit, where a limit of 0 allows nothing at all.
double times(double figure, double limit)
{
    if (limit > 0) return figure / limit;
    // Avoids dividing by zero. AtLeast passes the median as the limit, so a median of 0 against a
    // required 100 gives infinity, which counts as a gross miss.
    return figure > 0 ? std::numeric_limits<double>::infinity() : 0;
}

constexpr double GROSS = 3;

} // namespace

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

Row::Row(QString name_, QString unit_, QString target_, Budget budget_)
    : name(std::move(name_))
    , unit(std::move(unit_))
    , target(std::move(target_))
    , budget(budget_)
{
}

double Row::median() const
{
    return values.empty() ? 0 : median_of(values);
}

std::optional<double> Row::over() const
{
    if (values.empty()) return std::nullopt;
    switch (budget.kind) {
    case Budget::Kind::None:
        return std::nullopt;
    case Budget::Kind::AtMost:
        return times(median(), budget.limit);
    case Budget::Kind::AtLeast:
        // Swapped, so that falling short also gives a ratio above 1: 50 where 100 is required is
        // 2.
        return times(budget.limit, median());
    case Budget::Kind::Rise: {
        // Seven values give thirds of two, leaving the middle three out; fewer than three values
        // give no verdict.
        const std::size_t third = values.size() / 3;
        if (third == 0) return std::nullopt;
        const std::vector<double> first(values.begin(), values.begin() + long(third));
        const std::vector<double> last(values.end() - long(third), values.end());
        // A fall counts as no rise. Medians of 50000 and 53072 against a limit of 2048 give 3072 /
        // 2048 = 1.5.
        return times(std::max(0.0, median_of(last) - median_of(first)), budget.limit);
    }
    }
    return std::nullopt;
}

int print_rows(const std::vector<Row>& rows, bool as_lines)
{
    if (!as_lines)
        std::printf("%-36s %5s %13s %13s %13s %13s   %s\n", "measurement", "runs", "median", "p99",
                    "min", "max", "target");
    int status = 0;
    std::vector<const Row*> over_budget;
    for (const Row& row : rows) {
        // The order is the column order of the tab-separated output. A row without values keeps
        // these placeholders, so its line still has every field.
        QStringList fields{row.name,
                           QStringLiteral("0"),
                           QStringLiteral("-"),
                           QStringLiteral("-"),
                           QStringLiteral("-"),
                           QStringLiteral("-"),
                           row.target,
                           QString()};
        if (!row.values.empty()) {
            std::vector<double> sorted = row.values;
            std::sort(sorted.begin(), sorted.end());
            fields[1] = QString::number(row.runs ? *row.runs : int(sorted.size()));
            fields[2] = figure(row.median(), row.unit);
            fields[3] = figure(p99_of(sorted), row.unit);
            fields[4] = figure(sorted.front(), row.unit);
            fields[5] = figure(sorted.back(), row.unit);
        }
        if (const auto over = row.over()) {
            fields[7] = QString::number(*over, 'f', 2);
            // Exactly on budget is not over. The pointer refers into the caller's rows, which stay
            // unchanged during the call.
            if (*over > 1) over_budget.push_back(&row);
            if (*over > GROSS) status = 1;
        }
        if (as_lines)
            std::printf("%s\n", qPrintable(fields.join(QLatin1Char('\t'))));
        else
            std::printf("%-36s %5s %13s %13s %13s %13s   %s\n", qPrintable(fields[0]),
                        qPrintable(fields[1]), qPrintable(fields[2]), qPrintable(fields[3]),
                        qPrintable(fields[4]), qPrintable(fields[5]), qPrintable(fields[6]));
    }
    if (!as_lines && !over_budget.empty()) {
        std::printf("\nover budget (times its budget, from the median; more than %.0fx fails):\n",
                    GROSS);
        for (const Row* row : over_budget)
            std::printf("  %-36s %6.2fx   %s\n", qPrintable(row->name), *row->over(),
                        qPrintable(row->target));
    }
    std::fflush(stdout);
    return status;
}
