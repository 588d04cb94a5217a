/*
 * Two transparent widgets sit over the notch and report through callbacks. NotchClickView only
 * forwards mouse presses. DropTargetView takes drags that carry local files and reports when it
 * becomes targeted, where the pointer is in global coordinates, and which files were dropped. A
 * drag with no files is ignored on entry, so Qt sends it no moves and no drop.
 */
#include "shelf/NotchDropTargets.h"

#include "runtime/Log.h"
#include "shelf/ShelfTransfer.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace corvane {

void NotchClickView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The area is filled with 1% black rather than left clear, so it is painted and a click on it
    // reaches this widget.
    p.fillRect(event->rect(), QColor::fromRgbF(0, 0, 0, 0.01f));
}

void NotchClickView::mousePressEvent(QMouseEvent*) {
    if (onClick)
        onClick();
}

DropTargetView::DropTargetView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

QList<QUrl> DropTargetView::fileURLs(const QMimeData* data) {
    // The files among what is dragged: a drag of files and web addresses together still brings its files.
    return data ? localFileUrls(*data) : QList<QUrl>{};
}

void DropTargetView::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> files = fileURLs(event->mimeData());
    qCInfo(lcApp, "Notch drop: drag entered (%ld files)", long(files.size()));
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    if (onTargeted)
        onTargeted(true);
    if (onMove)
        onMove(mapToGlobal(event->position()));
    // The action is copy, not move, so the source keeps its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropTargetView::dragMoveEvent(QDragMoveEvent* event) {
    if (onMove)
        onMove(mapToGlobal(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropTargetView::dragLeaveEvent(QDragLeaveEvent*) {
    if (onTargeted)
        onTargeted(false);
}

void DropTargetView::dropEvent(QDropEvent* event) {
    const QList<QUrl> files = fileURLs(event->mimeData());
    qCInfo(lcApp, "Notch drop: performed with %ld files", long(files.size()));
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    if (onDrop)
        onDrop(files);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropTargetView::mousePressEvent(QMouseEvent*) {
    if (onClick)
        onClick();
}

} // namespace corvane
