/*
 * Turns a scroll view into a row of equal pages, listed in _pages and also held as children of the
 * scrolled container. Adding or removing a page, or resizing the view, runs layoutPages, which
 * puts the content back on the current page. A drag ends in releaseDrag, which picks a target for
 * scrollToPage; the current index follows when that scroll finishes.
 */
#include "engine/ui/page_view.h"

#include <algorithm>

namespace engine {

PageView* PageView::create() {
    auto* p = new PageView();
    return finishCreate(p, p->init());
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::Horizontal);
    setBounceEnabled(true);
    return true;
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    layoutPages();
}

void PageView::layoutPages() {
    Size view = getContentSize();
    for (size_t i = 0; i < _pages.size(); ++i) {
        Widget* page = _pages[i];
        page->setAnchorPoint({0, 0});
        page->setContentSize(view);
        page->setPosition(view.width * float(i), 0);
    }
    // Three pages in a view 400 wide make 1200 of content, with page 2 at x 800 and shown at
    // offset -800.
    setInnerContainerSize({view.width * float(_pages.size()), view.height});
    _currentPage = clampIndex(_currentPage);
    getInnerContainer()->setPosition(offsetOfPage(_currentPage));
}

void PageView::addPage(Widget* page) { insertPage(page, getPageCount()); }

void PageView::insertPage(Widget* page, int index) {
    if (!page || _pages.contains(page)) return;
    index = std::clamp(index, 0, getPageCount());
    _pages.insert(size_t(index), page);
    addChild(page);
    layoutPages();
}

void PageView::removePage(Widget* page) {
    if (!page || !_pages.contains(page)) return;
    // Keeps the page alive until both lists have let it go.
    RefPtr<Widget> keep(page);
    _pages.eraseObject(page);
    removeChild(page);
    layoutPages();
}

void PageView::removePageAtIndex(int index) { removePage(getPage(index)); }

void PageView::removeAllPages() {
    while (!_pages.empty()) removePage(_pages.back());
}

Widget* PageView::getPage(int index) const {
    return index >= 0 && index < getPageCount() ? _pages[size_t(index)] : nullptr;
}

int PageView::clampIndex(int index) const { return std::clamp(index, 0, std::max(0, getPageCount() - 1)); }

Vec2 PageView::offsetOfPage(int index) const { return {-getContentSize().width * float(index), 0}; }

void PageView::scrollToPage(int index) {
    if (_pages.empty()) return;
    index = clampIndex(index);
    // The index is set in the finishing callback, so a turn stopped midway keeps the old index and
    // sends no Turning.
    scrollContentTo(offsetOfPage(index), PAGE_TURN_DURATION, true, [this, index] {
        _currentPage = index;
        if (_pageCallback) {
            PageCallback callback = _pageCallback;
            callback(this, EventType::Turning);
        }
    });
}

void PageView::setCurrentPageIndex(int index) {
    _currentPage = clampIndex(index);
    setContentOffset(offsetOfPage(_currentPage));
}

void PageView::releaseDrag() {
    float width = getContentSize().width;
    // How far the pages went towards the next one, and how fast.
    float moved = offsetOfPage(_currentPage).x - getContentOffset().x;
    float speed = -getReleaseVelocity().x;
    int target = _currentPage;
    // On page 1 of a view 400 wide, content at -520 has moved 120, over the limit of 100, so page
    // 2 is next. Past either end scrollToPage clamps the target, which springs the page back.
    if (moved > width * TURN_DISTANCE_SHARE || speed > TURN_SPEED) ++target;
    else if (moved < -width * TURN_DISTANCE_SHARE || speed < -TURN_SPEED) --target;
    scrollToPage(target);
}

}  // namespace engine
