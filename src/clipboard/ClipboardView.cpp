/*
 * Builds the strip's content: a header with a search field, a title, Clear and a close button,
 * then either an empty-state message or a row of cards that scrolls sideways. The entries come
 * from a ClipSearch and the selection from the model, and the previews come from ClipPreviews; the
 * search and the previews are shared when passed in and owned otherwise. Cards are made lazily,
 * only for entries near the visible part of the row, and kept in m_cards by id. placeCards hides
 * cards that are out of reach, and historyChanged removes cards whose entry the history dropped.
 * History changes rebuild the id index and refill the view, and selection changes mark the card
 * and animate the row towards it through the rowScroll property.
 */
#include "clipboard/ClipboardView.h"

#include "clipboard/ClipCard.h"
#include "clipboard/ClipSearch.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelModel.h"
#include "core/Animator.h"
#include "core/Colors.h"
#include "core/SymbolImage.h"
#include "shelf/WindowDragHandle.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Shared by the search and title capsules; with their 28-pixel height, a radius of 14 makes fully
// rounded ends.
const char* capsuleStyle = "background: rgba(255,255,255,26); border-radius: 14px;";

// A row that a plain mouse wheel scrolls sideways; a mostly sideways gesture passes as it is.
class SidewaysScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // Uses the touchpad's pixel delta when there is one, else the wheel's angle delta; a wheel
    // notch down, (0, -120), raises the scroll value by 120 and brings later cards into view.
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
        if (std::abs(delta.x()) < std::abs(delta.y())) {
            QScrollBar* bar = horizontalScrollBar();
            bar->setValue(bar->value() - delta.y());
            // Accepting the event keeps it from also scrolling a parent.
            event->accept();
            return;
        }
        QScrollArea::wheelEvent(event);
    }
};

// A square label of `size` pixels with the tinted symbol, drawn at the parent's pixel ratio so it
// stays sharp on dense screens; its transparent background lets a capsule's fill show through.
QLabel* glyphLabel(const QString& name, const QColor& tint, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(symbolImage(name, tint, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    label->setStyleSheet("background: transparent;");
    return label;
}

// Used for the placeholder, the empty message, glyphs and Clear; secondaryCss keeps only its alpha
// over white.
const QColor secondary = secondaryColor(Qt::white);
// The secondary colour in a style sheet.
const QString secondaryCss = QStringLiteral("rgba(255,255,255,%1)").arg(secondary.alpha());

// Distance from one card's left edge to the next; card i starts at rowInset + i * cardPitch.
constexpr int cardPitch = ClipCard::cardSize.width() + ClipboardView::cardSpacing;
// The row's way to the selected card.
const Motion scrollMotion = Motion::easeOut(Seconds(0.15));

// Insets on both sides, n cards and n - 1 gaps; three cards give 2 * rowInset + 3 * width + 2 *
// spacing, and zero entries give 0, so the content falls back to the viewport's width.
int rowWidth(size_t count) {
    if (count == 0)
        return 0;
    const int n = static_cast<int>(count);
    return 2 * ClipboardView::rowInset + n * ClipCard::cardSize.width() +
           (n - 1) * ClipboardView::cardSpacing;
}

} // namespace

// Without a previews or search object passed in it makes and owns one, and m_previews and m_finder
// refer to whichever is in use.
ClipboardView::ClipboardView(const ClipboardHistory& history, ClipboardPanelModel& model,
                             std::function<QColor()> accent, Animator& animator, ClipboardViewActions actions,
                             ClipPreviews* previews, ClipSearch* search, QWidget* parent)
    : QWidget(parent), m_history(history), m_model(model), m_accent(std::move(accent)), m_animator(animator),
      m_actions(std::move(actions)), m_ownPreviews(previews ? nullptr : std::make_unique<ClipPreviews>()),
      m_previews(previews ? *previews : *m_ownPreviews),
      m_ownFinder(search ? nullptr : std::make_unique<ClipSearch>(history, model)),
      m_finder(search ? *search : *m_ownFinder) {
    // A decoded preview reaches only a card that exists and whose entry the history still holds;
    // cards made later take it at creation.
    connect(&m_previews, &ClipPreviews::ready, this, [this](const QUuid& id) {
        const ClipItem* item = itemWithID(id);
        if (ClipCard* card = m_cards.value(id); card && item)
            card->setPreview(m_previews.preview(*item));
    });
    // Child widgets inherit white text and a secondary-coloured placeholder from this palette.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, secondary);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    column->addWidget(makeHeader());

    // The empty state is a centred glyph and message between two stretches; it and the row both
    // take stretch 1, and only one of them is visible at a time.
    m_empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setSpacing(6);
    emptyColumn->addStretch();
    emptyColumn->addWidget(glyphLabel("doc.on.clipboard", secondary, 26, m_empty), 0, Qt::AlignHCenter);
    m_emptyMessage = new QLabel(m_empty);
    QFont messageFont = font();
    messageFont.setPixelSize(12);
    m_emptyMessage->setFont(messageFont);
    m_emptyMessage->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryCss));
    emptyColumn->addWidget(m_emptyMessage, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    column->addWidget(m_empty, 1);

    m_row = new SidewaysScrollArea(this);
    m_row->setFrameShape(QFrame::NoFrame);
    m_row->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Typing always goes to the search field: a click on the row (or on "Clear") takes nothing.
    m_row->setFocusPolicy(Qt::NoFocus);
    // The second selector matches the content widget inside the viewport, so neither paints a
    // background.
    m_row->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    // Nothing of the row's own shows: it leaves its area to the strip's background unfilled.
    m_row->viewport()->setAutoFillBackground(false);
    // The row sizes its content itself: the scroll range follows at once.
    m_rowContent = new QWidget;
    m_rowContent->setAttribute(Qt::WA_TranslucentBackground);
    m_row->setWidget(m_rowContent);
    // Viewport resizes come through eventFilter and scroll changes through the bar's signal; both
    // re-place the cards for what is now visible.
    m_row->viewport()->installEventFilter(this);
    connect(m_row->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ClipboardView::placeCards);
    column->addWidget(m_row, 1);

    // History changes rebuild the index and drop stale cards; search results refill the row.
    connect(&history, &ClipboardHistory::itemsChanged, this, &ClipboardView::historyChanged);
    connect(&m_finder, &ClipSearch::shownChanged, this, &ClipboardView::shownChanged);
    // A selection moved by keys animates the row to the selected card.
    connect(&model, &ClipboardPanelModel::selectedIndexChanged, this, [this] { showSelection(true); });
    // Fills the index, cards and empty state for the history as it stands at construction.
    historyChanged();
}

ClipboardView::~ClipboardView() = default;

const std::vector<ClipItem>& ClipboardView::shown() const {
    return m_finder.shown();
}

// The drag handle is made first and lowered at the end, so the field and buttons sit above it and
// take their own presses.
QWidget* ClipboardView::makeHeader() {
    m_header = new QWidget(this);
    // Behind everything in the header: pressing on its empty parts drags the strip.
    m_dragHandle = new WindowDragHandle(m_header);
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(8);

    auto* capsule = new QWidget(m_header);
    capsule->setAttribute(Qt::WA_StyledBackground);
    capsule->setStyleSheet(capsuleStyle);
    capsule->setFixedHeight(28);
    capsule->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* capsuleRow = new QHBoxLayout(capsule);
    capsuleRow->setContentsMargins(10, 0, 10, 0);
    capsuleRow->setSpacing(6);
    capsuleRow->addWidget(glyphLabel("magnifyingglass", secondary, 11, capsule));
    m_search = new QLineEdit(capsule);
    m_search->setPlaceholderText(tr("Search clipboard"));
    m_search->setFrame(false);
    m_search->setFixedWidth(180);
    m_search->setStyleSheet("QLineEdit { background: transparent; color: white; font-size: 12px; }");
    // Starts with the model's query, so an opening shows the search still in effect.
    m_search->setText(m_model.query());
    // textEdited fires only on the user's edits, not on setText, so writing the query back does
    // not select the first card again.
    connect(m_search, &QLineEdit::textEdited, &m_model, &ClipboardPanelModel::setSearchText);
    capsuleRow->addWidget(m_search);
    row->addWidget(capsule);

    auto* title = new QWidget(m_header);
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(capsuleStyle);
    title->setFixedHeight(28);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(12, 0, 12, 0);
    titleRow->setSpacing(6);
    titleRow->addWidget(glyphLabel("clock.arrow.circlepath", Qt::white, 12, title));
    auto* titleText = new QLabel(tr("Clipboard"), title);
    titleText->setStyleSheet("background: transparent; color: white; font-size: 12px; font-weight: 600;");
    titleRow->addWidget(titleText);
    row->addWidget(title);
    row->addStretch();

    m_clear = new QPushButton(tr("Clear"), m_header);
    m_clear->setFlat(true);
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                          " font-size: 11px; font-weight: 500; padding: 4px; }"
                                          "QPushButton:hover { color: white; }")
                               .arg(secondaryCss));
    // Clear and close only forward to the actions given; a missing action leaves the button doing
    // nothing.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_actions.clear)
            m_actions.clear();
    });
    row->addWidget(m_clear);

    auto* close = new QToolButton(m_header);
    close->setFixedSize(26, 26);
    close->setIcon(QIcon(symbolImage("xmark", secondary, 10, devicePixelRatioF())));
    close->setIconSize(QSize(10, 10));
    close->setAccessibleName(tr("Close"));
    close->setStyleSheet(
        "QToolButton { background: rgba(255,255,255,26); border: none; border-radius: 13px; }"
        "QToolButton:hover { background: rgba(255,255,255,50); }");
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_actions.close)
            m_actions.close();
    });
    row->addWidget(close);
    m_dragHandle->lower();
    return m_header;
}

// The drag handle is outside the layout, so it is sized here to cover the header.
void ClipboardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_dragHandle->setGeometry(m_header->rect());
}

bool ClipboardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_row->viewport() && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
}

// The visible cards in shown order; entries without a card, or whose card is hidden out of reach,
// are left out, so the result can be shorter than shown().
std::vector<ClipCard*> ClipboardView::cards() const {
    std::vector<ClipCard*> found;
    for (const ClipItem& item : shown())
        if (ClipCard* card = m_cards.value(item.id); card && !card->isHidden())
            found.push_back(card);
    return found;
}

// Empty while the empty state is hidden, even if the label still holds text.
QString ClipboardView::emptyMessage() const {
    return m_empty->isHidden() ? QString() : m_emptyMessage->text();
}

bool ClipboardView::showsClear() const {
    return !m_clear->isHidden();
}

// Readies an opening: the field is synced, hovers left from the last opening are cleared, the row
// goes back to the start and the selection is marked without animating.
void ClipboardView::resetForShow() {
    if (m_search->text() != m_model.query())
        m_search->setText(m_model.query());
    for (ClipCard* card : std::as_const(m_cards))
        card->resetHover();
    // A change of value re-places cards through the bar's signal, but the explicit placeCards
    // below also covers a row already at 0.
    m_row->horizontalScrollBar()->setValue(0);
    placeCards();
    showSelection(false);
}

void ClipboardView::historyChanged() {
    // m_index maps each id to its position in the history, for itemWithID's quick lookup.
    m_index.clear();
    m_index.reserve(qsizetype(m_history.items().size()));
    for (size_t i = 0; i < m_history.items().size(); ++i)
        m_index.insert(m_history.items()[i].id, qsizetype(i));
    // Cards of entries the history no longer holds go, later: the one whose menu or click led
    // here may still be on the stack.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (m_index.contains(it.key())) {
            ++it;
            continue;
        }
        // Hidden at once, so it neither shows nor counts in cards(); the widget itself is deleted
        // once control returns to the event loop.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cards.erase(it);
    }
    // The previews are given the current entries to keep.
    m_previews.keepOnly(m_history.items());
    // Clear is offered only while the history holds something.
    m_clear->setVisible(!m_history.items().empty());
    shownChanged();
}

void ClipboardView::shownChanged() {
    // An empty history and a search with no matches get different messages.
    m_emptyMessage->setText(m_history.items().empty() ? tr("Copy something \u2014 it shows up here")
                                                      : tr("No matches"));
    m_empty->setVisible(shown().empty());
    m_row->setVisible(!shown().empty());
    placeCards();
}

void ClipboardView::placeCards() {
    const QSize viewport = m_row->viewport()->size();
    // The content is at least as wide as the viewport, so a short row still fills the area.
    m_rowContent->resize(std::max(rowWidth(shown().size()), viewport.width()), viewport.height());
    // One card beyond each edge is ready before it scrolls into view.
    const int first = m_row->horizontalScrollBar()->value() - cardPitch;
    const int last = m_row->horizontalScrollBar()->value() + viewport.width() + cardPitch;
    // Cards are centred in the viewport's height; each widget is placed growthRoom up and left of
    // its card's spot, as with x below.
    const int top = (viewport.height() - ClipCard::cardSize.height()) / 2 - ClipCard::growthRoom;
    const int selected = m_model.selectedIndex();
    const QColor accent = m_accent();
    // Every existing card starts as unplaced; those not reached below are hidden, not deleted, so
    // scrolling back reuses them.
    QHash<QUuid, ClipCard*> unplaced = m_cards;
    // Only the entries in reach: the history may hold thousands.
    const size_t from =
        static_cast<size_t>(std::max(0, (first - rowInset - ClipCard::cardSize.width()) / cardPitch));
    // With, say, rowInset 16, width 160, pitch 172, scroll 1000 and viewport 800, first is 828 and
    // last is 1972; from = (828 - 176) / 172 = 3 and to = 1956 / 172 + 1 = 12. Card 3 spans 532 to
    // 692 and is skipped by the check below, so cards 4 to 11 are placed. max(0, …) keeps the
    // start of the row from going negative.
    const size_t to =
        std::min(shown().size(), static_cast<size_t>(std::max(0, (last - rowInset) / cardPitch + 1)));
    for (size_t i = from; i < to; ++i) {
        const int x = rowInset + static_cast<int>(i) * cardPitch;
        if (x + ClipCard::cardSize.width() < first || x > last)
            continue;
        const ClipItem& item = shown()[i];
        const bool isSelected = static_cast<int>(i) == selected;
        ClipCard* card = m_cards.value(item.id);
        // A card is made the first time its entry comes into reach and is then kept by id.
        if (!card)
            card = m_cards.insert(item.id, makeCard(item, isSelected, accent)).value();
        unplaced.remove(item.id);
        card->setSelected(isSelected);
        card->setAccent(accent);
        card->move(x - ClipCard::growthRoom, top);
        card->show();
    }
    for (ClipCard* card : std::as_const(unplaced))
        card->hide();
    // Placement may have moved a different card under a resting pointer.
    followPointer();
}

void ClipboardView::followPointer() {
    // Cards that a search, a deletion or a scroll moves under a pointer at rest hear nothing of it
    // from the toolkit: the hover goes to the card the pointer is over now.
    if (!m_row->viewport()->underMouse())
        return;
    // Converted into the content's coordinates, which the cards' geometry uses since they are its
    // children.
    const QPoint pointer = m_rowContent->mapFromGlobal(QCursor::pos());
    ClipCard* under = nullptr;
    for (ClipCard* card : std::as_const(m_cards)) {
        if (card->isHidden())
            continue;
        const bool hovered = card->geometry().contains(pointer);
        card->setHovered(hovered);
        if (hovered)
            under = card;
    }
    // Nor of the tooltip shown: one of a card no longer under the pointer goes. The card there now
    // shows its own as the pointer moves on, as any card does.
    if (QToolTip::isVisible() && (!under || QToolTip::text() != under->toolTip()))
        QToolTip::hideText();
}

ClipCard* ClipboardView::makeCard(const ClipItem& item, bool selected, const QColor& accent) {
    std::optional<QIcon> icon;
    // An icon is looked up only when the entry names a source and a lookup action exists.
    if (item.sourceBundleID && m_actions.sourceIcon)
        icon = m_actions.sourceIcon(*item.sourceBundleID);
    // The actions find the entry as the history holds it when they run.
    const QUuid id = item.id;
    ClipCard::Actions actions{
        [this, id] {
            if (const ClipItem* found = itemWithID(id); found && m_actions.choose)
                m_actions.choose(*found);
        },
        [this, id] {
            if (const ClipItem* found = itemWithID(id); found && m_actions.copyOnly)
                m_actions.copyOnly(*found);
        },
        [this, id] {
            // Removal needs no lookup: the id goes straight to the action, even for an entry the
            // history has already dropped.
            if (m_actions.remove)
                m_actions.remove(id);
        },
    };
    return new ClipCard(item, selected, accent, icon, m_previews.preview(item), std::move(actions),
                        m_animator, m_rowContent);
}

const ClipItem* ClipboardView::itemWithID(const QUuid& id) const {
    // The history may have changed since the last refilter (its signal still on its way).
    const std::vector<ClipItem>& items = m_history.items();
    // The indexed position is used only if it is in range and still holds this id; otherwise a
    // linear scan finds the entry, or null when the history no longer holds it.
    if (const auto it = m_index.constFind(id);
        it != m_index.constEnd() && size_t(*it) < items.size() && items[size_t(*it)].id == id)
        return &items[size_t(*it)];
    for (const ClipItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// The property the animator drives by name; its value is the bar's position in pixels.
double ClipboardView::rowScroll() const {
    return m_row->horizontalScrollBar()->value();
}

void ClipboardView::setRowScroll(double position) {
    // Animated fractional positions round to the nearest pixel.
    m_row->horizontalScrollBar()->setValue(static_cast<int>(std::lround(position)));
}

int ClipboardView::scrollCentring(int index) const {
    // With rowInset 16, pitch 172, width 160 and an 800-pixel viewport, index 5 has its centre at
    // 956 and gives 556; near either end the clamp holds the value within the bar's range.
    const int centre = rowInset + index * cardPitch + ClipCard::cardSize.width() / 2;
    const QScrollBar* bar = m_row->horizontalScrollBar();
    return std::clamp(centre - m_row->viewport()->width() / 2, bar->minimum(), bar->maximum());
}

void ClipboardView::showSelection(bool scroll) {
    const int selected = m_model.selectedIndex();
    // A selection outside the shown list, such as -1 or one left past the end by a search, marks
    // no card and scrolls nowhere.
    const bool inRow = selected >= 0 && selected < static_cast<int>(shown().size());
    // Through the cards made (those near the row's visible part), not every entry the row holds:
    // the history may hold thousands.
    const QUuid selectedID = inRow ? shown()[static_cast<size_t>(selected)].id : QUuid();
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->setSelected(inRow && it.key() == selectedID);
    // Openings pass false, so the selection is marked without moving the row that resetForShow
    // placed.
    if (!scroll || !inRow)
        return;
    // The selected card comes to the middle of the row.
    m_animator.animate(*this, "rowScroll", static_cast<double>(scrollCentring(selected)), scrollMotion);
}

} // namespace corvane
