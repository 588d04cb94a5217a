/*
 * Builds the panel body for one shelf list: a header, a search row whose edits become the model's
 * query, a thin divider, a scrolling column of file rows, an empty-state message and a footer
 * counting a multi-selection, with an outline drawn over all of it. The model drives the view.
 * filesChanged reconciles the row widgets by path in updateRows, while selection, query and tray
 * changes only rerun refresh, which picks what is visible and what the empty and footer texts say.
 * The outline reads the view's own drop flag and accent by reference, so changing either field
 * only needs a repaint. Dropped local files are taken only when the source is the Tray.
 */
#include "shelf/FileListView.h"

#include "core/ContinuousCorners.h"
#include "core/SecondaryText.h"
#include "shelf/FileListGlyph.h"
#include "shelf/FileListHeader.h"
#include "shelf/FileRowView.h"
#include "shelf/FileShelf.h"
#include "shelf/ShelfFont.h"
#include "shelf/ShelfListModel.h"
#include "shelf/ShelfTransfer.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace corvane {

namespace {

// Replaces the alpha rather than scaling it: withAlpha(c, 0.06) gives 6% opacity whatever alpha c
// had.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

// A glyph in a fixed box, for the search row and the empty state, at `alpha` of the text colour's
// opacity.
class GlyphView : public QWidget {
public:
    // The symbol name comes from a function called at every paint, so a glyph whose answer depends
    // on the model (the empty state's Tray or folder) follows it without being rebuilt. It lets
    // mouse events through to the widgets beneath.
    GlyphView(std::function<QString()> glyph, int side, qreal alpha, QWidget* parent)
        : QWidget(parent), m_glyph(std::move(glyph)), m_alpha(alpha) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor tint = palette().color(QPalette::WindowText);
        // Scales the colour's own alpha: a text colour at 0.85 with m_alpha 0.4 paints at 0.34.
        tint.setAlphaF(tint.alphaF() * static_cast<float>(m_alpha));
        drawFileListGlyph(painter, m_glyph(), QRectF(rect()), tint);
    }

private:
    std::function<QString()> m_glyph;
    qreal m_alpha;
};

// The search field's rounded well.
class SearchWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 6),
                         withAlpha(palette().color(QPalette::WindowText), 0.06));
    }
};

// The outline over the whole list: a thin light edge, the accent while files hover a Tray list.
class DropBorder : public QWidget {
public:
    // Keeps references to the view's drop flag and accent, so each paint shows their current
    // values and the owner only has to call update.
    DropBorder(const bool& targeted, const QColor& accent, QWidget* parent)
        : QWidget(parent), m_targeted(targeted), m_accent(accent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 2 px accent line while a drop is targeted, otherwise a faint 0.5 px white edge.
        const qreal width = m_targeted ? 2.0 : 0.5;
        painter.setPen(QPen(m_targeted ? m_accent : QColor(255, 255, 255, 31), width));
        // The stroke is inset by half its width so it stays wholly inside the widget. For the 2 px
        // line that is 1 px in with radius 13, so its outer edge follows a 14 px corner.
        const QRectF inside = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.drawPath(continuousRoundedRect(inside, 14 - width / 2));
    }

private:
    const bool& m_targeted;
    const QColor& m_accent;
};

} // namespace

// The column is laid out top to bottom: header, search row, divider, rows or empty state (each
// taking the spare height), footer. The border is created last and stacked over all of them.
FileListView::FileListView(ShelfListModel& model, FileShelf& shelf, SystemShell& shell, bool isFloating,
                           FileListActions actions, QColor accent, QWidget* parent)
    : QWidget(parent), m_model(model), m_shelf(shelf), m_shell(shell), m_actions(std::move(actions)),
      m_accent(std::move(accent)) {
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new FileListHeader(model, shelf, shell, isFloating, m_actions, m_accent, this);
    column->addWidget(m_header);

    m_searchRow = new QWidget(this);
    auto* searchOuter = new QHBoxLayout(m_searchRow);
    searchOuter->setContentsMargins(8, 0, 8, 6);
    auto* well = new SearchWell(m_searchRow);
    well->setFixedHeight(22);
    auto* searchLine = new QHBoxLayout(well);
    searchLine->setContentsMargins(7, 0, 7, 0);
    searchLine->setSpacing(5);
    // An 11 px magnifying glass at 40% of the text opacity.
    searchLine->addWidget(new GlyphView([] { return QStringLiteral("magnifyingglass"); }, 11, 0.4, well));
    m_search = new QLineEdit(well);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setFrame(false);
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_search->setFont(shelfFont(*m_search, 11));
    // textEdited fires only for typing, not for setText, so the model echoing its query back
    // through queryChanged does not call setQuery again.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setQuery(text); });
    searchLine->addWidget(m_search, 1);
    searchOuter->addWidget(well);
    column->addWidget(m_searchRow);

    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    // The divider is 5% of the text colour, taken once from this view's palette.
    dividerPalette.setColor(QPalette::Window, withAlpha(palette().color(QPalette::WindowText), 0.1 * 0.5));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The host gets its parent from setWidget; the trailing stretch keeps the rows packed at the
    // top, and rows are inserted before it.
    auto* rowsHost = new QWidget;
    m_rowsLayout = new QVBoxLayout(rowsHost);
    m_rowsLayout->setContentsMargins(6, 6, 6, 6);
    m_rowsLayout->setSpacing(1);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(rowsHost);
    // The scroll area fills the widget it is given with the window colour: the rows lie on the
    // panel's own material instead.
    rowsHost->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    m_empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    emptyColumn->setSpacing(6);
    emptyColumn->addStretch(1);
    // Shows a tray symbol for the Tray source and a folder otherwise, decided again at each paint.
    m_emptySymbol = new GlyphView(
        [this] {
            return m_model.source().isTray() ? QStringLiteral("tray.and.arrow.down")
                                             : QStringLiteral("folder");
        },
        26, 1.0, m_empty);
    followSecondaryText(*m_emptySymbol);
    emptyColumn->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_emptyLabel = new QLabel(m_empty);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setObjectName(QStringLiteral("emptyText"));
    m_emptyLabel->setFont(shelfFont(*m_emptyLabel, 11));
    followSecondaryText(*m_emptyLabel);
    emptyColumn->addWidget(m_emptyLabel);
    emptyColumn->addStretch(1);
    column->addWidget(m_empty, 1);

    m_footer = new QLabel(this);
    m_footer->setFixedHeight(20);
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setObjectName(QStringLiteral("footer"));
    // The footer sits on a 5% tint of the text colour and is shown by refresh only for a
    // multi-selection.
    m_footer->setFont(shelfFont(*m_footer, 9.5));
    m_footer->setAutoFillBackground(true);
    QPalette footerPalette = m_footer->palette();
    footerPalette.setColor(QPalette::Window, withAlpha(palette().color(QPalette::WindowText), 0.05));
    m_footer->setPalette(footerPalette);
    followSecondaryText(*m_footer);
    column->addWidget(m_footer);

    m_border = new DropBorder(m_dropTargeted, m_accent, this);

    // Only a change of files rebuilds rows; selection, query and tray changes just rerun refresh.
    connect(&m_model, &ShelfListModel::filesChanged, this, &FileListView::updateRows);
    connect(&m_model, &ShelfListModel::selectionChanged, this, &FileListView::refresh);
    connect(&m_model, &ShelfListModel::queryChanged, this, [this] {
        if (m_search->text() != m_model.query())
            m_search->setText(m_model.query());
        refresh();
    });
    connect(&m_shelf, &FileShelf::trayChanged, this, &FileListView::refresh);
    // Builds rows for whatever the model already lists, and runs refresh through it.
    updateRows();
}

// The search row is hidden only for an empty Tray; a folder keeps it even when empty, so a query
// that matched nothing can still be changed.
bool FileListView::showsSearch() const {
    return !m_model.source().isTray() || !m_shelf.tray().isEmpty();
}

void FileListView::updateRows() {
    // Rows are kept by path: a listing that changed a few entries moves, adds and removes only
    // those rows, and a row under the pointer or in the middle of a click stays the same widget.
    QHash<QString, FileRowView*> byPath;
    for (FileRowView* row : std::as_const(m_rows))
        byPath.insert(row->id(), row);
    QList<FileRowView*> rows;
    rows.reserve(static_cast<qsizetype>(m_model.files().size()));
    // take() removes each reused row from the map and yields nullptr for a path with no row. What
    // stays in byPath are rows whose files left the list. A path listed twice gets a row only the
    // first time.
    for (const ShelfFile& file : m_model.files())
        rows.append(byPath.take(file.id()));
    // A row whose file left the list shows a file that came in, rather than a new widget.
    auto spare = byPath.begin();
    // Example: old rows a, b and c; new list b, d. The step above gives [b, null] and leaves {a,
    // c}. d then reuses a or c, whichever the hash yields first, and the other is deleted below.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ShelfFile& file = m_model.files()[static_cast<std::size_t>(i)];
        if (rows[i]) {
            rows[i]->setFile(file);
        } else if (spare != byPath.end()) {
            rows[i] = *spare;
            rows[i]->setFile(file);
            spare = byPath.erase(spare);
        } else {
            rows[i] = new FileRowView(file, m_model, m_shelf, m_shell, m_actions);
            rows[i]->setAccent(m_accent);
        }
    }
    // Deleting a widget also takes it out of the layout.
    for (FileRowView* gone : std::as_const(byPath))
        delete gone;
    // A row already at its index is left alone. Otherwise it is pulled out (a no-op for a new row)
    // and inserted at i. Since every leftover row was deleted, the stretch ends up after the last
    // row.
    for (int i = 0; i < rows.size(); ++i) {
        const QLayoutItem* item = m_rowsLayout->itemAt(i);
        if (item && item->widget() == rows[i])
            continue;
        m_rowsLayout->removeWidget(rows[i]);
        m_rowsLayout->insertWidget(i, rows[i]);
    }
    m_rows = std::move(rows);
    refresh();
}

void FileListView::refresh() {
    // Decides visibility of the search row, rows and empty state, the empty message, and the
    // footer count, from the model alone.
    m_searchRow->setVisible(showsSearch());
    const bool empty = m_model.files().empty();
    // The scroll area and the empty state never show together. Before the first listing both can
    // be hidden.
    m_scroll->setVisible(!empty);
    // Until the first listing lands, the list is not known to be empty.
    m_empty->setVisible(empty && m_model.isListed());
    // The Tray's message comes first. For a folder, a missing folder wins over the empty and
    // no-match texts.
    if (m_model.source().isTray())
        m_emptyLabel->setText(QStringLiteral("Drop files here to keep them handy"));
    else if (m_model.isFolderMissing())
        m_emptyLabel->setText(QStringLiteral("Folder is missing"));
    else
        m_emptyLabel->setText(m_model.query().isEmpty() ? QStringLiteral("Folder is empty")
                                                        : QStringLiteral("No matches"));
    // With 3 selected the footer reads "3 selected · drag or Space". With 0 or 1 it is hidden.
    const qsizetype selected = m_model.selection().size();
    m_footer->setText(QStringLiteral("%1 selected · drag or Space").arg(selected));
    m_footer->setHidden(selected < 2);
}

// Pushes a changed accent to the header and every row. The border reads m_accent by reference, so
// it only needs a repaint.
void FileListView::setAccent(const QColor& accent) {
    if (accent == m_accent)
        return;
    m_accent = accent;
    m_header->setAccent(accent);
    for (FileRowView* row : std::as_const(m_rows))
        row->setAccent(accent);
    m_border->update();
}

// The border is outside the layout, so it is sized to the whole view here and raised back over the
// column's widgets.
void FileListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_border->setGeometry(rect());
    m_border->raise();
}

void FileListView::setDropTargeted(bool targeted) {
    if (targeted == m_dropTargeted)
        return;
    // The border reads this flag by reference at its next paint.
    m_dropTargeted = targeted;
    m_border->update();
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    // Only the Tray takes files, and only local ones: it keeps paths.
    if (!m_model.source().isTray() || localFileUrls(*event->mimeData()).isEmpty())
        return event->ignore();
    // Accepting the enter event is what lets the drop that follows arrive here.
    setDropTargeted(true);
    event->acceptProposedAction();
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

// The outline is cleared before the checks, so a refused drop does not leave it lit.
void FileListView::dropEvent(QDropEvent* event) {
    setDropTargeted(false);
    const QList<QUrl> files = localFileUrls(*event->mimeData());
    if (!m_model.source().isTray() || files.isEmpty())
        return event->ignore();
    // Hands the shelf every local file URL the drop carried.
    m_shelf.addToTray(files);
    event->acceptProposedAction();
}

} // namespace corvane
