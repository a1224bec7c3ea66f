/*
 * Lays out a scrolling column or row of cells, asking the data source for a cell when its index
 * comes into view. reloadData turns the cell sizes into running start distances and sizes the
 * inner container from their total. updateCells, run after a reload and when the content moves,
 * compares those distances with the visible window, frees the cells that left and fetches the
 * missing ones. Cells in use are not repositioned, so a change of count, size or order needs
 * reloadData.
 */
#include "engine/ui/table_view.h"

#include <algorithm>

namespace engine {

TableViewCell* TableViewCell::create() {
    auto* c = new TableViewCell();
    return finishCreate(c, c->init());
}

// The data source is just stored here; the table stays empty until reloadData.
TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new TableView();
    bool ok = t->initWithViewSize(viewSize);
    if (ok) t->setDataSource(dataSource);
    return finishCreate(t, ok);
}

bool TableView::initWithViewSize(const Size& viewSize) {
    if (!ScrollView::init()) return false;
    setContentSize(viewSize);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    _tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == _fillOrder) return;
    _fillOrder = order;
    reloadData();
}

// Cells in use are freed first so the data source can dequeue them again. Heights 40 and 60 give
// _starts 0, 40, 100: one entry more than there are cells.
void TableView::reloadData() {
    while (!_usedCells.empty()) freeCell(_usedCells.begin()->first);
    _starts.assign(1, 0);
    _sizes.clear();
    int count = _dataSource ? std::max(0, _dataSource->numberOfCellsInTableView(this)) : 0;
    for (int i = 0; i < count; ++i) {
        Size s = _dataSource->tableCellSizeForIndex(this, i);
        _sizes.push_back(s);
        _starts.push_back(_starts.back() + (isVertical() ? s.height : s.width));
    }
    Size view = getViewSize();
    setInnerContainerSize(isVertical() ? Size{view.width, _starts.back()} : Size{_starts.back(), view.height});
    updateCells();
}

// Top-down positions count from the container's height, which can exceed the cells' total: a first
// cell 40 high in a container of 300 sits at y = 260, against the top edge.
Vec2 TableView::positionOfCell(int idx) const {
    float start = _starts[size_t(idx)];
    if (!isVertical()) return {start, 0};
    if (_fillOrder == VerticalFillOrder::BottomUp) return {0, start};
    float total = getInnerContainerSize().height;
    return {0, total - start - _sizes[size_t(idx)].height};
}

void TableView::contentDidMove() { updateCells(); }

void TableView::updateCells() {
    if (_sizes.empty()) return;
    // The window onto the content, as distances along the fill order.
    Vec2 offset = getContentOffset();
    Size view = getViewSize();
    float begin, end;
    if (!isVertical()) {
        begin = -offset.x;
        end = begin + view.width;
    } else if (_fillOrder == VerticalFillOrder::BottomUp) {
        begin = -offset.y;
        end = begin + view.height;
    } else {
        // With a total of 1000, a view of 300 and offset.y = -700 (the top), end is 300 and begin
        // 0.
        float total = getInnerContainerSize().height;
        end = total + offset.y;
        begin = end - view.height;
    }
    auto inView = [&](int i) { return _starts[size_t(i)] < end && _starts[size_t(i) + 1] > begin; };
    // Collected first, since freeCell erases from the map being walked. Freeing comes before
    // fetching so the cells that left can be reused in the same pass.
    std::vector<int> leaving;
    for (const auto& [idx, cell] : _usedCells)
        if (!inView(idx)) leaving.push_back(idx);
    for (int idx : leaving) freeCell(idx);
    int count = int(_sizes.size());
    // Finds the last cell starting at or before begin: starts 0, 50, 100 and begin 60 give cell 1.
    // Past the first edge begin is negative, and max keeps the index at 0.
    auto first = std::upper_bound(_starts.begin(), _starts.end() - 1, begin);
    int from = std::max(0, int(first - _starts.begin()) - 1);
    for (int i = from; i < count && _starts[size_t(i)] < end; ++i) {
        if (!inView(i) || _usedCells.count(i)) continue;
        RefPtr<TableViewCell> cell = _dataSource->tableCellAtIndex(this, i);
        // An index without a cell stays empty and is asked for again on the next update.
        if (!cell) continue;
        cell->setIdx(i);
        cell->setAnchorPoint({0, 0});
        cell->setContentSize(_sizes[size_t(i)]);
        cell->setPosition(positionOfCell(i));
        if (cell->getParent() != getInnerContainer()) {
            cell->removeFromParentAndCleanup(false);
            getInnerContainer()->addChild(cell.get());
        }
        _usedCells[i] = cell;
    }
}

void TableView::freeCell(int idx) {
    auto it = _usedCells.find(idx);
    if (it == _usedCells.end()) return;
    // Holds the cell while the map and the parent let go of it, until the free list has it.
    RefPtr<TableViewCell> cell = it->second;
    _usedCells.erase(it);
    cell->reset();
    cell->removeFromParentAndCleanup(true);
    _freeCells.pushBack(cell.get());
}

TableViewCell* TableView::dequeueCell() {
    if (_freeCells.empty()) return nullptr;
    TableViewCell* cell = _freeCells.back();
    // Handed out like a factory's result: the free list lets go of it.
    cell->retain();
    cell->autorelease();
    _freeCells.erase(_freeCells.size() - 1);
    return cell;
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = _usedCells.find(idx);
    return it == _usedCells.end() ? nullptr : it->second.get();
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
    // Read before ScrollView handles the end of the touch, which concludes the press or drag.
    bool tap = isTrackingTouch() && !isDragging();
    RefPtr<TableView> keep(this);
    ScrollView::onTouchEnded(touch, event);
    Vec2 p = touch->getLocation();
    if (!tap || !_tableDelegate || !hitTest(p)) return;
    Vec2 local = getInnerContainer()->convertToNodeSpace(p);
    for (const auto& [idx, cell] : _usedCells)
        if (cell->getBoundingBox().containsPoint(local)) {
            // Return at once: the delegate may reload the table, which changes the map being
            // walked.
            _tableDelegate->tableCellTouched(this, cell.get());
            return;
        }
}

}  // namespace engine
