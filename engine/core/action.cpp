/*
 * Keeps the running actions of each node in lists and steps them once per update pass. _elements
 * owns the lists in arrival order, while _byTarget points only at those with a live action, so
 * adding and removing must change both together. Removal empties a slot and marks the need for a
 * sweep; the sweep waits until no pass is walking the lists by index. Actions may therefore add,
 * remove or pause actions from inside their own step.
 */
#include "engine/core/action.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

ActionManager& ActionManager::getInstance() {
    static ActionManager manager;
    return manager;
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The paused flag counts only when the node has no live action yet; a later action joins the list
// in whatever pause state it has by then.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action object runs on one node at a time: starting it again while
    // it runs would reset it under the node that is stepping it.
    if (action->getTarget()) return;
    Element* element = find(target);
    if (!element) {
        // Each element is allocated on its own so that the pointers in _byTarget and in a running
        // pass survive the growth of _elements.
        _elements.push_back(std::make_unique<Element>());
        element = _elements.back().get();
        element->target = target;
        element->paused = paused;
        _byTarget.emplace(target, element);
    }
    element->actions.emplace_back(action);
    ++element->live;
    action->startWithTarget(target);
}

// The index must name a filled slot, since live is counted down unchecked. With two live actions
// the first removal leaves live at 1; the second makes it 0 and retires the element.
void ActionManager::removeAt(Element& element, size_t index) {
    RefPtr<Action> keep = std::move(element.actions[index]);
    element.actions[index].reset();
    _needsSweep = true;
    if (--element.live == 0) {
        _byTarget.erase(element.target);
        element.target = nullptr;
    }
    // Stopping comes last, when the lists and the map agree again; keep holds the action alive
    // until then.
    keep->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i] == action) return removeAt(*element, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* a = element->actions[i].get();
        if (a && a->getTag() == tag) return removeAt(*element, i);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    // The target turns null when the last live action goes, which ends the loop early.
    for (size_t i = 0; i < element->actions.size() && element->target; ++i) {
        Action* a = element->actions[i].get();
        if (a && a->getTag() == tag) removeAt(*element, i);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size() && element->target; ++i)
        if (element->actions[i]) removeAt(*element, i);
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < _elements.size(); ++i)
        if (Node* target = _elements[i]->target) removeAllActionsFromTarget(target);
    // Inside a pass a sweep would shift the indices that update() is using, so the one at its end
    // does the work.
    if (!_updating) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const RefPtr<Action>& a : element->actions)
        if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    // The slot count would be too high here, as emptied slots stay until the sweep.
    return element ? element->live : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& element : _elements) n += element->live;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(double dt) {
    _updating = true;
    // Targets and actions that arrive during this pass wait for the next frame.
    size_t targetCount = _elements.size();
    for (size_t i = 0; i < targetCount; ++i) {
        Element* element = _elements[i].get();
        if (element->paused || !element->target) continue;
        // An action may remove its own node (or have it destroyed) mid-step.
        RefPtr<Node> keepTarget(element->target);
        size_t actionCount = element->actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            if (element->paused || !element->target) break;
            // This reference keeps the action alive if its own step removes it.
            RefPtr<Action> action = element->actions[j];
            if (!action) continue;
            action->step(dt);
            // If the step already removed the action its slot is null, and a second removal would
            // count live down twice.
            if (action->isDone() && element->actions[j] == action.get()) removeAt(*element, j);
        }
    }
    _updating = false;
    sweep();
}

// remove_if keeps the order of what remains, so the running order is unchanged. Dead elements have
// already left _byTarget, so no map entry dangles.
void ActionManager::sweep() {
    if (!_needsSweep) return;
    _needsSweep = false;
    for (auto& element : _elements) {
        auto& actions = element->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const RefPtr<Action>& a) { return !a; }),
                      actions.end());
    }
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const std::unique_ptr<Element>& e) { return !e->target; }),
                    _elements.end());
}

}  // namespace engine
