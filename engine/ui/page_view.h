#pragma once
// A page view: pages side by side, one view wide each, turned by swiping or
// by scrollToPage. A swipe that went more than TURN_DISTANCE_SHARE of a page
// (or ended faster than TURN_SPEED) turns to the neighbouring page; a shorter
// one springs back. Every time an animated turn settles on a page, the
// current page index becomes that page and the Turning event is reported,
// whether the page changed or not.
#include <functional>

#include "engine/ui/scroll_view.h"

namespace engine {

class PageView : public ScrollView {
public:
    enum class EventType { Turning };
    using PageCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float PAGE_TURN_DURATION = 0.3f;
    static constexpr float TURN_DISTANCE_SHARE = 0.25f;
    static constexpr float TURN_SPEED = 300;

    static PageView* create();
    bool init() override;

    // Pages take the view's size and are laid out left to right.
    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    int getPageCount() const { return int(_pages.size()); }
    // Null outside 0..count-1.
    Widget* getPage(int index) const;
    const RefVector<Widget>& getPages() const { return _pages; }

    // Animated; the index is kept within the pages. Reports Turning at the end.
    void scrollToPage(int index);
    // At once, reporting nothing.
    void setCurrentPageIndex(int index);
    int getCurrentPageIndex() const { return _currentPage; }

    // One callback; a new one replaces the old.
    void addEventListener(const PageCallback& callback) { _pageCallback = callback; }

    void setContentSize(const Size& size) override;

protected:
    PageView() = default;
    void releaseDrag() override;

private:
    int clampIndex(int index) const;
    Vec2 offsetOfPage(int index) const;
    void layoutPages();

    RefVector<Widget> _pages;
    int _currentPage = 0;
    PageCallback _pageCallback;
};

}  // namespace engine
