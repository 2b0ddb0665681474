#include "canvas/LinkLabelPlacement.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

struct Interval
{
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool isEmpty() const { return !(low < high); }
};

// The distances s along the direction at which a centre at origin + s * direction lies less than reach from
// the obstacle's centre on one axis; the whole line when the direction does not move along that axis.
Interval overlapOnAxis(double origin, double direction, double obstacle, double reach)
{
    if (direction == 0.0)
        return std::abs(origin - obstacle) < reach ? Interval{} : Interval{0.0, 0.0};
    const double a = (obstacle - reach - origin) / direction;
    const double b = (obstacle + reach - origin) / direction;
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

double parallelLinkOffset(int index, int count, double spacing)
{
    return (index - (count - 1) / 2.0) * spacing;
}

QPointF linkNormal(const QPointF &a, const QPointF &b)
{
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    return length > 0.0 ? QPointF(-along.y() / length, along.x() / length) : QPointF(0.0, 1.0);
}

QString abbreviatedInterfaceName(const QString &name)
{
    // Longest first, so TenGigabitEthernet is not read as Ten + GigabitEthernet.
    static const std::pair<const char *, const char *> Prefixes[] = {
        {"TwentyFiveGigabitEthernet", "Twe"}, {"HundredGigabitEthernet", "Hu"}, {"FortyGigabitEthernet", "Fo"},
        {"TenGigabitEthernet", "Te"},         {"FiveGigabitEthernet", "Fi"},    {"TwoGigabitEthernet", "Tw"},
        {"AppGigabitEthernet", "Ap"},         {"TwentyFiveGigE", "Twe"},        {"GigabitEthernet", "Gi"},
        {"HundredGigE", "Hu"},                {"FastEthernet", "Fa"},           {"Port-channel", "Po"},
        {"Ethernet", "Et"},                   {"Loopback", "Lo"},               {"Serial", "Se"},
        {"Tunnel", "Tu"},                     {"Vlan", "Vl"},
    };
    for (const auto &[longForm, shortForm] : Prefixes) {
        const QLatin1StringView prefix(longForm);
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = name.mid(prefix.size()).trimmed();
        // Only a prefix followed by the port number: "Ethernets" or "Vlanx" are names of their own.
        if (rest.isEmpty() || !rest.at(0).isDigit())
            return name;
        return QLatin1StringView(shortForm) + rest;
    }
    return name;
}

QList<QRect> linkLabelRects(const LinkLabelEnd &end, const QPoint &otherCentre)
{
    QPointF direction = QPointF(otherCentre) - QPointF(end.centre);
    const double length = std::hypot(direction.x(), direction.y());
    // Two ends on one spot give no direction: the names go to the right.
    direction = length > 0.0 ? direction / length : QPointF(1.0, 0.0);

    struct Obstacle
    {
        QRectF rect;
        int gap;
    };
    QList<Obstacle> obstacles;
    obstacles.append({QRectF(end.box), LinkLabelGap});
    for (const QRect &caption : end.keepClear)
        obstacles.append({QRectF(caption), LinkLabelGap});

    const bool steep = std::abs(direction.y()) > std::abs(direction.x());
    QList<QRect> placed;
    placed.reserve(end.labels.size());
    double s = 0.0;
    for (qsizetype i = 0; i < end.labels.size(); ++i) {
        const QSize &label = end.labels.at(i);
        const double halfWidth = label.width() / 2.0;
        const double halfHeight = label.height() / 2.0;
        QPointF start = end.centre;
        if (i < end.shifts.size())
            start += end.shifts.at(i);
        if (end.besideSteepLines && steep) {
            const double side = i < end.shifts.size() && end.shifts.at(i).x() < 0 ? -1.0 : 1.0;
            start.rx() += side * (halfWidth + 1);
        }
        const QPointF origin = start;
        // Every obstacle covers the label on one stretch of the line; the label jumps past each stretch it is in
        // until it is in none. Each jump only moves outwards, so this ends after at most one jump per obstacle.
        bool moved = true;
        while (moved) {
            moved = false;
            for (const Obstacle &obstacle : std::as_const(obstacles)) {
                const QPointF middle = obstacle.rect.center();
                const Interval x = overlapOnAxis(origin.x(), direction.x(), middle.x(),
                                                 halfWidth + obstacle.rect.width() / 2.0 + obstacle.gap);
                const Interval y = overlapOnAxis(origin.y(), direction.y(), middle.y(),
                                                 halfHeight + obstacle.rect.height() / 2.0 + obstacle.gap);
                const Interval both{std::max(x.low, y.low), std::min(x.high, y.high)};
                if (!both.isEmpty() && s > both.low && s < both.high) {
                    s = both.high;
                    moved = true;
                }
            }
        }
        const QPointF centre = origin + direction * s;
        const QRect rect(int(std::lround(centre.x() - halfWidth)), int(std::lround(centre.y() - halfHeight)),
                         label.width(), label.height());
        placed.append(rect);
        obstacles.append({QRectF(rect), LinkLabelSpacing});
    }
    return placed;
}

} // namespace velmora
