// The shadow of a screen-wide panel (the snap wheel's preview), worked out anew as the panel takes
// a new size, beside its floor in the same run, runs alternating: the same shade drawn and blurred
// by Qt's own blur of the alpha alone (the one its blur effect uses), tile by tile over the same 64-pixel
// tiles the shadow blurs (those whose reach of three box widths crosses the outline's edge), each with that
// reach around it, then cut out where the panel is.
#include "PairedRuns.h"

#include "core/PanelShadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

// Qt Widgets' blur, exported for its effects though declared in no public header: it blurs
// `blurImage` (of its alpha alone when asked) and draws the result with `painter` at its origin.
void qt_blurImage(QPainter* painter, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed = 0);

using namespace corvane;
using namespace corvane::benchmarks;

namespace {

const QSize screenWide(1946, 1095);
const QRectF outerEdge(13, 9, 1920, 1069);
const QRectF innerEdge(17, 13, 1912, 1061);

QPainterPath previewEdge() {
    QPainterPath edge;
    edge.setFillRule(Qt::OddEvenFill);
    edge.addRoundedRect(outerEdge, 12, 12);
    edge.addRoundedRect(innerEdge, 8, 8);
    return edge;
}

// The floor: Qt's blur of the shade over each tile near the edge. The tiles are told by the ring's
// two rectangles: a tile's reach crosses the edge when it meets the outer one and does not lie
// wholly inside the inner one.
QImage plainBlurOfTheEdgeTiles(const QPainterPath& edge, const PanelShadow& shadow, int* tiles) {
    constexpr int side = 64;
    // The shadow's box half width for its radius is 6 pixels; three of them reach 18.
    constexpr int reach = 18;
    const QPointF offset = shadow.offset;
    const QRect outer = outerEdge.translated(offset).toAlignedRect();
    const QRect inner = innerEdge.translated(offset).toRect().adjusted(1, 1, -1, -1);
    QImage shade(screenWide, QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    QPainter painter(&shade);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(edge.translated(offset), Qt::black);
    painter.end();

    QImage image(screenWide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    painter.begin(&image);
    painter.setOpacity(shadow.opacity);
    *tiles = 0;
    for (int y = 0; y < screenWide.height(); y += side) {
        for (int x = 0; x < screenWide.width(); x += side) {
            const QRect tile = QRect(x, y, side, side).intersected(image.rect());
            const QRect reached = tile.adjusted(-reach, -reach, reach, reach);
            if (!reached.intersects(outer) || inner.contains(reached))
                continue;
            ++*tiles;
            const QRect area = reached.intersected(image.rect());
            QImage piece = shade.copy(area);
            painter.save();
            painter.translate(area.topLeft());
            painter.setClipRect(tile.translated(-area.topLeft()));
            qt_blurImage(&painter, piece, shadow.radius, true, true);
            painter.restore();
        }
    }
    // The panel hides its own shadow.
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(edge, Qt::black);
    painter.end();
    return image;
}

void BM_ScreenWideShadowBesideAPlainBlurOfTheSameTiles(benchmark::State& state) {
    const QPainterPath edge = previewEdge();
    const PanelShadow shadow = PanelShadow::soft();
    int tiles = 0;
    PairedMedians medians;
    for (auto _ : state) {
        medians = timePaired(
            40, [&] { benchmark::DoNotOptimize(shadow.picture(edge, screenWide, 1.0)); },
            [&] { benchmark::DoNotOptimize(plainBlurOfTheEdgeTiles(edge, shadow, &tiles)); });
    }
    reportPaired(state, medians);
    state.counters["floor_tiles"] = tiles;
    state.SetLabel("floor: Qt's blur of the same edge tiles");
}
BENCHMARK(BM_ScreenWideShadowBesideAPlainBlurOfTheSameTiles)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
