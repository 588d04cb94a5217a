// The clipboard through Qt's own: what the product writes, and reads where there is no X server.
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace corvane {

QClipboard* X11Pasteboard::qtClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

void X11Pasteboard::readThroughQt(const TypePicker& pick, const ReadDone& done) {
    // No X server: Qt's clipboard is in this process and answers at once.
    PasteboardContent content;
    QClipboard* clipboard = qtClipboard();
    if (const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr) {
        content.types = mime->formats();
        for (const QString& type : pick(content.types))
            content.data.insert(type, mime->data(type));
    }
    deliver(done, std::move(content));
}

void X11Pasteboard::write(const std::vector<std::pair<QString, QByteArray>>& representations) {
    QClipboard* clipboard = qtClipboard();
    if (!clipboard)
        return;
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : representations) {
        mime->setData(type, bytes);
        // Programs ask for images in many formats; Qt converts a real image to each of them.
        if (type.startsWith(QLatin1String("image/")) && !mime->hasImage()) {
            const QImage image = QImage::fromData(bytes);
            if (!image.isNull())
                mime->setImageData(image);
        }
    }
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (!m_xfixesEvent)
        return;
    // Qt has taken the selection by now; a round trip brings its notification to us, so the
    // count on return includes this write.
    X11Reply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(m_x->raw(), xcb_get_input_focus(m_x->raw()), nullptr));
    dispatchEvents();
}

} // namespace corvane
