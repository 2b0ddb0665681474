/*
 * Measures how far the mouse lies from a link's line and builds the link's tooltip text from its
 * two ends and its kind.
 */
#include "canvas/LinkHover.h"

#include "canvas/ViewGeometry.h"
#include "dialogs/LinkEditorRows.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace velmora {

double distanceToSegment(const QPointF &point, const QPointF &a, const QPointF &b)
{
    const QPointF along = b - a;
    const double lengthSquared = QPointF::dotProduct(along, along);
    double t = 0.0;
    // Projects the point onto the line and clamps it to the segment. For a = (0,0), b = (10,0) and
    // point (15,3), t clamps to 1, so the distance is hypot(5, 3) ≈ 5.83. A zero-length segment
    // keeps t = 0.
    if (lengthSquared > 0.0)
        t = std::clamp(QPointF::dotProduct(point - a, along) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = a + along * t;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

namespace {

QString endText(const LinkEndText &end)
{
    QString text = hostnameCaption(end.hostname);
    if (text.isEmpty())
        text = QCoreApplication::translate("ElementLinkSummary", "Nevyplněný hostname...");
    if (!end.interfaceName.isEmpty())
        text += QStringLiteral(" (") + end.interfaceName + u')';
    return text;
}

} // namespace

QString linkToolTip(const LinkEndText &local, const LinkEndText &remote, int typ)
{
    QString kind = linkKindNameOf(typ);
    // An unnamed kind shows its number.
    if (kind.isEmpty())
        kind = QString::number(typ);
    return endText(local) + QStringLiteral(" – ") + endText(remote) + u'\n' + kind;
}

} // namespace velmora
