/*
 * Shows one saved workspace item as a row: program icon, name, an editable title filter, a preview
 * of its saved frame, up and down arrows, and a remove button. The row keeps only the item's id.
 * It emits moveRequested with -1 or +1, removeRequested and titleEdited for its owner to act on.
 * showTitle writes a stored filter back into the field.
 */
#include "settings/WorkspaceItemRow.h"

#include "core/AppIcons.h"
#include "settings/FormSection.h"
#include "settings/FramePreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

WorkspaceItemRow::WorkspaceItemRow(const WorkspaceItem& item, AppIcons& icons, bool canMoveUp,
                                   bool canMoveDown, QWidget* parent)
    : QWidget(parent), m_id(item.id) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    // A program saved by its executable (one without a desktop entry) shows the picture the icon
    // theme has under the executable's name, if any.
    std::optional<QIcon> icon = icons.appIconForBundleID(item.bundleID);
    if (!icon && item.appPath && !item.appPath->endsWith(QStringLiteral(".desktop")))
        icon = AppIcons::appIconForExecutable(*item.appPath);
    // A program without a picture keeps the picture's room, so that its name stays in line with
    // the other rows'.
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("itemIcon"));
    picture->setFixedSize(28, 28);
    picture->setAlignment(Qt::AlignCenter);
    if (icon)
        picture->setPixmap(icon->pixmap(QSize(28, 28), devicePixelRatioF()));
    row->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Without a saved app name, the bundle ID itself is shown.
    auto* name = new QLabel(item.appName.value_or(item.bundleID));
    name->setObjectName(QStringLiteral("itemName"));
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setPixelSize(13);
    nameFont.setWeight(QFont::Medium);
    name->setFont(nameFont);
    texts->addWidget(name);
    m_title = new QLineEdit(item.titleContains.value_or(QString()));
    m_title->setPlaceholderText(QStringLiteral("Title contains (optional)"));
    m_title->setMinimumWidth(80);
    QFont small = m_title->font();
    small.setPixelSize(11);
    m_title->setFont(small);
    // textEdited fires only for user edits, so text written back by showTitle does not emit
    // titleEdited again.
    connect(m_title, &QLineEdit::textEdited, this, &WorkspaceItemRow::titleEdited);
    texts->addWidget(m_title);
    row->addLayout(texts, 1);
    row->addWidget(new FramePreview(item.relativeFrame));

    const QColor ink = palette().color(QPalette::WindowText);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(2);
    m_up = symbolButton(QStringLiteral("chevron.up"), ink, 10, QStringLiteral("Move up"));
    m_down = symbolButton(QStringLiteral("chevron.down"), ink, 10, QStringLiteral("Move down"));
    // Whether each arrow is enabled is fixed by the caller's flags when the row is built.
    m_up->setEnabled(canMoveUp);
    m_down->setEnabled(canMoveDown);
    // -1 asks to move the item up one place and +1 down one place.
    connect(m_up, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Q_EMIT moveRequested(1); });
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    row->addLayout(arrows);
    QColor secondary = ink;
    secondary.setAlphaF(0.5f);
    m_remove = symbolButton(QStringLiteral("minus.circle.fill"), secondary, 16, QStringLiteral("Remove"));
    connect(m_remove, &QToolButton::clicked, this, &WorkspaceItemRow::removeRequested);
    row->addWidget(m_remove);
}

void WorkspaceItemRow::showTitle(const std::optional<QString>& fragment) {
    const QString text = fragment.value_or(QString());
    // Skipping an identical setText leaves the cursor and undo history of a field being typed in
    // untouched.
    if (m_title->text() != text)
        m_title->setText(text);
}

} // namespace corvane
