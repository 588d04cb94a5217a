/*
 * Turns the sidebar preferences and the current desktop and shelf state into a SidebarMetrics
 * value, and computes every height from its fields and fixed constants. current reads the settings
 * and services once; after that the size functions only combine fields and constants, so equal
 * metrics always give equal heights. panelHeight adds up the sections from top to bottom. The
 * workspaces, files and desktops sections come out as zero when their row is off or empty, while
 * the window list is never shorter than one cell.
 */
#include "sidebar/SidebarMetrics.h"

#include "core/Settings.h"
#include "platform/Platform.h"
#include "shelf/FileShelf.h"
#include "sidebar/StripServices.h"
#include "windows/SpacesService.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double roundedPoints(double value) {
    // std::round rounds halves away from zero. For example, 88 * 0.66 = 58.08 gives 58, and 120 *
    // 0.62 = 74.4 gives 74.
    return std::round(value);
}

double SidebarMetrics::thumbWidthFor(ThumbnailSize size) {
    switch (size) {
    case ThumbnailSize::small:
        return 64;
    case ThumbnailSize::medium:
        return 88;
    case ThumbnailSize::large:
        return 120;
    }
    // This is reached only for a value outside the three enumerators, and it falls back to the
    // medium width.
    return 88;
}

std::vector<ShelfSource> SidebarMetrics::stripSources(const StripServices& services) {
    const Settings& settings = services.settings;
    std::vector<ShelfSource> shown;
    for (ShelfSource& source : shelfSources(settings, services.shelf.files)) {
        const bool passes =
            source.kind == ShelfSource::Kind::tray ? settings.stripShowTray() : settings.stripShowFolders();
        if (passes)
            shown.push_back(std::move(source));
    }
    return shown;
}

SidebarMetrics SidebarMetrics::current(const StripServices& services) {
    const Settings& settings = services.settings;
    SidebarMetrics metrics;
    metrics.thumbWidth = thumbWidthFor(settings.thumbnailSize());
    metrics.showTitles = settings.showTitles();
    metrics.showFooter = settings.showFooter();
    // The desktop count is zero while the desktops row is off, which makes spacesHeight zero.
    metrics.spaceCount = settings.showSpaces() ? static_cast<int>(services.spaces.spaces().size()) : 0;
    metrics.fileRowCount = static_cast<int>(stripSources(services).size());
    metrics.showWorkspaces = settings.stripShowWorkspaces();
    metrics.iconsOnly = settings.stripIconsOnly();
    return metrics;
}

int SidebarMetrics::chipsPerRow() const {
    // Counts the columns that fit the thumbnail width, allowing one spacing after each chip. For
    // 88 points, (88 + 6) / (22 + 6) = 3.36 gives 3; 64 gives 2 and 120 gives 4. The result never
    // drops below 1.
    return std::max(1, static_cast<int>((thumbWidth + chipSpacing) / (chipSide + chipSpacing)));
}

double SidebarMetrics::thumbnailHeight() const {
    return roundedPoints(thumbWidth * 0.66);
}

double SidebarMetrics::iconTileSide() const {
    return roundedPoints(thumbWidth * 0.62);
}

namespace {

int rowsFor(int count, int perRow) {
    // This is ceiling division. Five items at 3 per row give 7 / 3 = 2 rows, and 0 items give 0
    // rows.
    return (count + perRow - 1) / perRow;
}

// `count` items of `size` with `spacing` between them.
double stacked(int count, double size, double spacing) {
    // For example, 3 items of 22 with spacing 6 take 66 + 12 = 78, and 0 items take 0.
    return count < 1 ? 0 : count * size + (count - 1) * spacing;
}

} // namespace

int SidebarMetrics::workspaceRows(int workspaceCount) const {
    // One position is added for the add chip. Four workspaces at 3 per row need 2 rows for 5
    // positions. A negative count is treated as zero.
    return rowsFor(std::max(0, workspaceCount) + 1, chipsPerRow());
}

double SidebarMetrics::workspacesHeight(int workspaceCount) const {
    return stacked(workspaceRows(workspaceCount), chipSide, chipSpacing);
}

double SidebarMetrics::workspacesSectionHeight(int workspaceCount) const {
    return showWorkspaces ? workspacesHeight(workspaceCount) + separatorHeight : 0;
}

double SidebarMetrics::windowListHeight(int windowCount) const {
    const int cells = std::max(1, windowCount);
    // An empty list keeps the height of one cell. With medium thumbnails and no titles a cell is
    // 58 points, so 2 windows give 58 * 2 + 8 + 2 * 4 = 132.
    return stacked(cells, cellHeight(), cellSpacing) + 2 * listPadding;
}

// The rows follow the separator directly; the row spacing lies only between rows.
double SidebarMetrics::filesHeight() const {
    if (fileRowCount < 1)
        return 0;
    // For example, 2 rows give 13 + 18 * 2 + 2 = 51.
    return separatorHeight + stacked(fileRowCount, shelfRowHeight, shelfRowSpacing);
}

double SidebarMetrics::spacesHeight() const {
    if (spaceCount < 1)
        return 0;
    // Desktop chips use the same column count as workspace chips but their own 16-point height.
    // Five desktops at 3 columns give 13 + 16 * 2 + 6 = 51.
    return separatorHeight + stacked(rowsFor(spaceCount, chipsPerRow()), spaceChipHeight, chipSpacing);
}

double SidebarMetrics::panelHeight(int windowCount, int workspaceCount) const {
    return topGap + workspacesSectionHeight(workspaceCount) + windowListHeight(windowCount) + filesHeight() +
           spacesHeight() + bottomHeight();
}

} // namespace corvane
