/*
 * Draws the strip's footer, with the "Corvane" string in small heavy type at the left and a gear
 * symbol at the right, and turns a left click on the gear into settingsClicked. The gear's square
 * is worked out from the current size on every use, so the tooltip test, the press and release
 * tests and the painting all follow a resize without keeping any layout state. A click needs both
 * the left press and the left release inside the gear, and m_pressed carries the press across to
 * the release.
 */
#include "sidebar/SidebarFooter.h"

#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarPainting.h"
#include "sidebar/SidebarSymbols.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace corvane {

using namespace SidebarPainting;

namespace {
constexpr double horizontalPadding = 10;
constexpr double gearBox = 18;
} // namespace

SidebarFooter::SidebarFooter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize SidebarFooter::sizeHint() const {
    return QSize(104, static_cast<int>(SidebarMetrics::footerHeight));
}

QRectF SidebarFooter::gearRect() const {
    // The gear sits 10 points in from the right edge and is centred vertically. In a 104 x 26
    // footer it spans x 76..94 and y 4..22.
    return QRectF(width() - horizontalPadding - gearBox, (height() - gearBox) / 2, gearBox, gearBox);
}

bool SidebarFooter::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (gearRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("Corvane Settings"), this);
        else
            QToolTip::hideText();
        // Returning true keeps the base class from showing any other tooltip. Outside the gear, an
        // open tip is closed.
        return true;
    }
    return QWidget::event(event);
}

void SidebarFooter::mousePressEvent(QMouseEvent* event) {
    // A press outside the gear, or with another button, is left unaccepted, so it goes on to the
    // parent.
    m_pressed = event->button() == Qt::LeftButton && gearRect().contains(event->position());
    event->setAccepted(m_pressed);
}

void SidebarFooter::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && gearRect().contains(event->position());
    // The flag is cleared on every release, so a later release without its own press on the gear
    // never counts as a click.
    m_pressed = false;
    if (click)
        Q_EMIT settingsClicked();
}

void SidebarFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = this->font();
    // Pixel sizes are whole numbers: the name is set at twice its 8.5 points and drawn at half scale.
    font.setPixelSize(17);
    font.setWeight(QFont::ExtraBold);
    p.save();
    p.scale(0.5, 0.5);
    p.setFont(font);
    p.setPen(secondary(*this));
    // The box is in doubled coordinates. It starts at twice the padding and ends 4 points short of
    // the gear. At a width of 104 that runs from 20 to 2 * (76 - 4 - 10) = 124, which is 10 to 62
    // in unscaled points.
    const QRectF name(2 * horizontalPadding, 0, 2 * (gearRect().left() - 4 - horizontalPadding),
                      2 * height());
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("Corvane"));
    p.restore();
    QRectF symbol(0, 0, 10, 10);
    // The 10-point symbol is centred in the 18-point gear square, with 4 points to spare on each
    // side.
    symbol.moveCenter(gearRect().center());
    drawSidebarSymbol(p, QStringLiteral("gearshape.fill"), symbol, secondary(*this));
}

} // namespace corvane
