/*
 * Answers listings of capturable windows at once, or queues them in heldListings while
 * holdListings is set. Every capture waits in `pending`, in the order it was asked for, until
 * `succeed` or `fail` completes it. Each completion takes its request out of the list before the
 * handler runs. Content versions come from `versions` and move on through `draw`.
 */
#include "platform/fake/FakeWindowCapture.h"

#include <algorithm>

namespace corvane {

void FakeWindowCapture::loadShareableContent(ContentHandler done) {
    // Held listings are counted here as well, when asked for.
    ++listings;
    if (holdListings) {
        heldListings.push_back(std::move(done));
        return;
    }
    done(answer());
}

void FakeWindowCapture::captureImage(uint32_t windowID, QSize pixelSize, ImageHandler done) {
    ++captures;
    pending.push_back({windowID, pixelSize, std::move(done)});
}

void FakeWindowCapture::addWindow(uint32_t windowID, QRectF frame) {
    // Removing first keeps one entry per id and moves a re-added window to the back.
    removeWindow(windowID);
    windows.push_back({windowID, frame});
}

void FakeWindowCapture::removeWindow(uint32_t windowID) {
    std::erase_if(windows, [&](const CapturableWindow& window) { return window.windowID == windowID; });
}

std::optional<FakeWindowCapture::Request> FakeWindowCapture::take(std::optional<uint32_t> windowID) {
    // `pending` is filled at its back, so the first match is the oldest request.
    auto it = std::find_if(pending.begin(), pending.end(), [&](const Request& request) {
        return !windowID || request.windowID == *windowID;
    });
    if (it == pending.end())
        return std::nullopt;
    Request request = std::move(*it);
    pending.erase(it);
    return request;
}

bool FakeWindowCapture::succeed(std::optional<uint32_t> windowID, QColor color) {
    std::optional<Request> request = take(windowID);
    if (!request)
        return false;
    QImage image(request->pixelSize, QImage::Format_RGB32);
    image.fill(color);
    // The handler may start further captures; it runs after the request has left the list.
    request->done({image, {}, versionOf(request->windowID)});
    return true;
}

bool FakeWindowCapture::fail(std::optional<uint32_t> windowID, const QString& error) {
    std::optional<Request> request = take(windowID);
    if (!request)
        return false;
    // A failed capture carries neither an image nor a version.
    request->done({std::nullopt, error});
    return true;
}

int FakeWindowCapture::succeedAll() {
    int count = 0;
    // Each round takes the oldest request again, so captures started by handlers are completed
    // too.
    while (succeed())
        ++count;
    return count;
}

int FakeWindowCapture::releaseListings() {
    int count = 0;
    while (!heldListings.empty()) {
        ContentHandler done = std::move(heldListings.front());
        heldListings.pop_front();
        // Each held listing is answered from `windows` as they are now. A listing asked for while
        // the loop runs, with holdListings still set, joins the queue and is answered in the same
        // loop.
        done(answer());
        ++count;
    }
    return count;
}

std::vector<uint32_t> FakeWindowCapture::pendingIDs() const {
    std::vector<uint32_t> ids;
    for (const Request& request : pending)
        ids.push_back(request.windowID);
    return ids;
}

ContentAnswer FakeWindowCapture::answer() const {
    // A set contentError takes precedence over `windows`.
    if (contentError)
        return {std::nullopt, *contentError};
    return {ShareableContent{windows}, {}};
}

} // namespace corvane
