/*
 * Builds the 30-point header of a shelf file list: back button, source symbol, elided title, item
 * count, and trailing glyph buttons to empty the tray, open the folder, float or unfloat, and
 * close. A drag handle lies under every child, so the header's empty space moves the panel.
 * refresh recomputes whether back and trash are shown, along with the title, the count and the
 * symbol. It runs at construction and whenever the model's files or trail change or the shelf's
 * tray changes. The source symbol holds a reference to the header's accent, so setAccent only has
 * to repaint it.
 */
#include "shelf/FileListHeader.h"

#include "core/Colors.h"
#include "core/SecondaryText.h"
#include "platform/SystemShell.h"
#include "shelf/FileContextMenu.h"
#include "shelf/FileListGlyph.h"
#include "shelf/FileShelf.h"
#include "shelf/ShelfFont.h"
#include "shelf/ShelfListModel.h"
#include "shelf/ShelfPath.h"
#include "shelf/ShelfSymbol.h"
#include "shelf/WindowDragHandle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace corvane {

namespace {

// The symbol before the title: the Tray's in the accent colour, a folder's in blue.
class SourceSymbol : public QWidget {
public:
    SourceSymbol(const ShelfListModel& model, const QColor& accent, QWidget* parent)
        : QWidget(parent), m_model(model), m_accent(accent) {
        // The symbol is drawn inset 1 point across and 3 points down, in a 14×12 box.
        setFixedSize(16, 18);
        // Clicks pass through the symbol to the drag handle beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The tray symbol shows only at the tray's root; once anything has been opened (a
        // non-empty trail), the folder symbol is shown.
        const bool tray = m_model.source().isTray() && m_model.trail().isEmpty();
        drawShelfSymbol(painter, tray ? QStringLiteral("tray.fill") : QStringLiteral("folder.fill"),
                        QRectF(rect()).adjusted(1, 3, -1, -3),
                        tray ? m_accent : QColor::fromRgbF(0.27f, 0.6f, 0.98f));
    }

private:
    const ShelfListModel& m_model;
    // This is bound to the header's own m_accent member, so a new accent shows on the next paint.
    const QColor& m_accent;
};

} // namespace

// Asks for the whole title, and draws what the header leaves it cut at the end with an
// ellipsis, never through a letter.
class FileListHeader::Title : public QWidget {
public:
    explicit Title(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setText(const QString& text) {
        if (text == m_text)
            return;
        m_text = text;
        // updateGeometry is needed because sizeHint depends on the text.
        updateGeometry();
        update();
    }
    const QString& text() const { return m_text; }
    // Elided to the widget's current width, so this is exactly what paintEvent draws.
    QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }
    QSize sizeHint() const override {
        // The full text advance plus one point lets the layout give a short title all its room
        // without eliding it.
        return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
    }
    // A 20-point minimum lets a long title shrink down to a few letters and an ellipsis.
    QSize minimumSizeHint() const override { return {20, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }

private:
    QString m_text;
};

GlyphButton::GlyphButton(QString glyph, QString tip, qreal glyphSize, bool primary, QWidget* parent)
    : QAbstractButton(parent), m_glyph(std::move(glyph)), m_glyphSize(glyphSize), m_primary(primary) {
    setFixedSize(18, 18);
    setToolTip(tip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor tint = palette().color(QPalette::WindowText);
    // Primary buttons keep the full text colour; the others use 0.9 alpha when pressed, 0.75 when
    // hovered and the secondary colour otherwise.
    if (!m_primary && (isDown() || underMouse()))
        tint.setAlphaF(isDown() ? 0.9f : 0.75f);
    else if (!m_primary)
        tint = secondaryColor(tint);
    const QRectF box(QPointF(0, 0), QSizeF(m_glyphSize, m_glyphSize));
    // The glyph's square is centred in the 18×18 button.
    drawFileListGlyph(painter, m_glyph, box.translated(QRectF(rect()).center() - box.center()), tint);
}

FileListHeader::FileListHeader(ShelfListModel& model, FileShelf& shelf, SystemShell& shell, bool isFloating,
                               FileListActions actions, QColor accent, QWidget* parent)
    : QWidget(parent), m_model(model), m_shelf(shelf), m_accent(std::move(accent)) {
    setFixedHeight(30);
    // Lies behind the header's children, so that only its empty parts move the panel.
    m_dragHandle = new WindowDragHandle(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);

    m_back = new GlyphButton(QStringLiteral("chevron.left"), QStringLiteral("Back (Ctrl+↑)"), 11, true, this);
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_model.goBack(); });
    m_symbol = new SourceSymbol(model, m_accent, this);
    m_title = new Title(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(shelfFont(*this, 12, QFont::DemiBold));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setFont(shelfFont(*this, 10, QFont::Medium));
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    followSecondaryText(*m_count);

    m_trash = new GlyphButton(QStringLiteral("trash"),
                              QStringLiteral("Empty tray (files stay where they are)"), 11, false, this);
    connect(m_trash, &QAbstractButton::clicked, this, [this] { m_shelf.clearTray(); });
    // For the tray, m_open stays null and the button is never added to the row.
    if (!model.source().isTray()) {
        m_open =
            new GlyphButton(QStringLiteral("open"), QStringLiteral("Open in File Manager"), 11, false, this);
        const QString folder = model.source().path;
        // The folder path is copied into the handler; the shell is captured by reference and must
        // outlive the header.
        connect(m_open, &QAbstractButton::clicked, this, [&shell, folder, report = actions.reportFailure] {
            const ShellOutcome outcome = shell.openUrl(QUrl::fromLocalFile(folder).toString());
            // A failure is reported only when a reportFailure callback was given.
            if (outcome.failure && report)
                report(folderFailureMessage(folder, *outcome.failure));
        });
    }
    // The glyph and tooltip are chosen once, from the floating state at construction.
    m_float = new GlyphButton(isFloating ? QStringLiteral("unfloat") : QStringLiteral("float"),
                              isFloating ? QStringLiteral("Back into the strip")
                                         : QStringLiteral("Float on top of all apps"),
                              11, false, this);
    connect(m_float, &QAbstractButton::clicked, this, [toggle = actions.toggleFloat] {
        if (toggle)
            toggle();
    });
    m_close = new GlyphButton(QStringLiteral("xmark"), QStringLiteral("Close"), 10, false, this);
    connect(m_close, &QAbstractButton::clicked, this, [close = actions.close] {
        if (close)
            close();
    });

    row->addWidget(m_back);
    row->addWidget(m_symbol);
    row->addWidget(m_title, 0);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_trash);
    if (m_open)
        row->addWidget(m_open);
    row->addWidget(m_float);
    row->addWidget(m_close);

    connect(&m_model, &ShelfListModel::filesChanged, this, &FileListHeader::refresh);
    connect(&m_model, &ShelfListModel::trailChanged, this, &FileListHeader::refresh);
    connect(&m_shelf, &FileShelf::trayChanged, this, &FileListHeader::refresh);
    refresh();
}

QString FileListHeader::countText(int count) {
    // Counts of 300 or more read "300+"; 299 reads "299".
    return count >= 300 ? QStringLiteral("300+") : QString::number(count);
}

QString FileListHeader::titleText() const {
    return m_title->text();
}

QString FileListHeader::shownTitle() const {
    return m_title->shownText();
}

void FileListHeader::refresh() {
    // The back button appears only when there is somewhere to go back to.
    m_back->setVisible(!m_model.trail().isEmpty());
    // The trash button appears only for a tray source that holds at least one file.
    m_trash->setVisible(m_model.source().isTray() && !m_shelf.tray().isEmpty());
    const QString title = shownName(m_model.title());
    m_title->setText(title);
    m_count->setText(countText(m_model.totalCount()));
    m_symbol->update();
}

void FileListHeader::setAccent(const QColor& accent) {
    m_accent = accent;
    m_symbol->update();
}

void FileListHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The handle is stretched over the whole header and lowered again, so it keeps lying behind
    // the buttons.
    m_dragHandle->setGeometry(rect());
    m_dragHandle->lower();
}

} // namespace corvane
