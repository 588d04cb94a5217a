/*
 * Draws one saved workspace as a disc in its colour with its initials, inside a widget larger than
 * the disc by `bleed` on each side. The setters store state and repaint, except `setTargeted`,
 * which animates `drawnScale` toward `scale()` through `StripMotion`. Painting multiplies
 * `drawnScale` by the arrival scale from `presence`, fades by `presence`, then draws the shadow,
 * gradient disc, fitted initials and, while restoring, a ring. Initials are recomputed only when
 * the name changes.
 */
#include "sidebar/WorkspaceChip.h"

#include "core/Colors.h"
#include "core/ShortcutText.h"
#include "sidebar/SidebarPainting.h"
#include "sidebar/StripMotion.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace corvane {

using namespace SidebarPainting;

WorkspaceChip::WorkspaceChip(Workspace workspace, bool isTargeted, bool isRestoring, QWidget* parent)
    : QWidget(parent), m_workspace(std::move(workspace)), m_initials(m_workspace.initials()),
      m_isTargeted(isTargeted), m_isRestoring(isRestoring), m_drawnScale(scale()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(helpText(m_workspace));
    resize(sizeHint());
}

void WorkspaceChip::setWorkspace(Workspace workspace) {
    // An identical workspace skips the tooltip rebuild and repaint.
    if (workspace == m_workspace)
        return;
    // Compared before the move, while the old name still exists.
    if (workspace.name != m_workspace.name)
        m_initials = workspace.initials();
    m_workspace = std::move(workspace);
    setToolTip(helpText(m_workspace));
    update();
}

void WorkspaceChip::setTargeted(bool targeted) {
    if (targeted == m_isTargeted)
        return;
    m_isTargeted = targeted;
    // Animates from the current `drawnScale` to the new target; the string must match the
    // Q_PROPERTY name.
    StripMotion::drive(m_animator, *this, "drawnScale", scale(), StripMotion::dropTarget());
}

void WorkspaceChip::setDrawnScale(double scale) {
    m_drawnScale = scale;
    update();
}

void WorkspaceChip::setRestoring(bool restoring) {
    if (restoring == m_isRestoring)
        return;
    m_isRestoring = restoring;
    update();
}

QRectF WorkspaceChip::chipRect() const {
    return QRectF(bleed, bleed, side, side);
}

QSize WorkspaceChip::sizeHint() const {
    // 22 + 2 × 4 gives a 30-pixel square.
    const int extent = static_cast<int>(side) + 2 * bleed;
    return QSize(extent, extent);
}

QColor WorkspaceChip::discColor() const {
    return colorFromHex(m_workspace.colorHex);
}

QFont WorkspaceChip::initialsFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(8);
    font.setWeight(QFont::ExtraBold);
    return font;
}

double WorkspaceChip::initialsScale(const QFont& font, const QString& initials) {
    const double width = QFontMetricsF(font).horizontalAdvance(initials);
    // Example: initials 30 px wide give 22 / 30 ≈ 0.73; 44 px would give 0.5, raised to 0.6.
    return width > side ? std::max(0.6, side / width) : 1.0;
}

QString WorkspaceChip::helpText(const Workspace& workspace) {
    const QString& name = workspace.name;
    if (!workspace.hotkeyIndex)
        return name;
    // The slot's default shortcut, Alt and its digit.
    const auto digit = static_cast<Qt::Key>(Qt::Key_0 + *workspace.hotkeyIndex);
    return name + QStringLiteral("  ") + shortcutText(QKeyCombination(Qt::AltModifier, digit));
}

void WorkspaceChip::setPresence(double presence) {
    m_presence = presence;
    update();
}

void WorkspaceChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF chip = chipRect();
    // Scaling about the chip's centre keeps growth centred; at 1.25 the 27.5-pixel disc still fits
    // the 30-pixel widget.
    const double scale = m_drawnScale * StripMotion::arrivalScale(m_presence);
    p.setOpacity(std::clamp(m_presence, 0.0, 1.0));
    p.translate(chip.center());
    p.scale(scale, scale);
    p.translate(-chip.center());

    drawShadow(p, chip, side / 2, 0.25, 1.5, QPointF(0, 1));

    // A gentle top-to-bottom gradient of the colour, lighter above.
    const QColor base = discColor();
    QLinearGradient gradient(chip.topLeft(), chip.bottomLeft());
    gradient.setColorAt(0, base.lighter(115));
    gradient.setColorAt(1, base.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(chip);

    // Two wide letters shrink (down to 60 %) rather than being cut.
    const QFont font = initialsFont(this->font());
    const double shrink = initialsScale(font, m_initials);
    // The save and restore confine the shrink to the text, so the ring below is not scaled by it.
    p.save();
    p.translate(chip.center());
    p.scale(shrink, shrink);
    p.translate(-chip.center());
    p.setFont(font);
    p.setPen(Qt::white);
    // `TextDontClip` lets initials still wider than the disc at 0.6 overflow instead of being cut.
    p.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_initials);
    p.restore();

    if (m_isRestoring)
        strokeInside(p, chip, side / 2, withAlpha(Qt::white, 0.9), 1.5);
}

} // namespace corvane
