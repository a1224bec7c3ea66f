/*
 * Steps the actions attached to nodes. A node's first action makes its entry in _targets, which
 * holds its action list, its paused flag and its place in the stepping order. A stepped action may
 * add, remove or pause others, so update works from a snapshot, looks the entry up again around
 * each step and leaves emptied entries to a sweep at its end.
 */
#include "engine/action.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

ActionManager& ActionManager::getInstance() {
    static ActionManager manager;
    return manager;
}

// The paused argument counts only when the call makes the entry: added to a node that already has
// one, the action follows that entry's flag.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, added] = _targets.try_emplace(target);
    if (added) {
        it->second.paused = paused;
        it->second.order = _nextOrder++;
    }
    it->second.actions.pushBack(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto it = _targets.find(action->getOriginalTarget());
    if (it == _targets.end()) return;
    // The list may hold the last reference, and stop() still needs the action after the erase.
    RefPtr<Action> keep(action);
    if (it->second.actions.eraseObject(action)) action->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& actions = it->second.actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]->getTag() == tag) {
            RefPtr<Action> keep(actions[i]);
            actions.erase(i);
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    auto& actions = it->second.actions;
    // Going backwards, an erase shifts only items already looked at: with tags 5, 7, 5 and tag 5
    // asked for, index 2 goes first, then index 0.
    for (size_t i = actions.size(); i-- > 0;) {
        if (i < actions.size() && actions[i]->getTag() == tag) {
            RefPtr<Action> keep(actions[i]);
            actions.erase(i);
            keep->stop();
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    RefVector<Action> actions = it->second.actions;
    it->second.actions.clear();
    for (Action* a : actions) a->stop();
    // stop() may have started new actions or changed the map, so the entry is looked up afresh and
    // dropped only if still empty. During an update it stays for the closing sweep.
    it = _targets.find(target);
    if (!_updating && it != _targets.end() && it->second.actions.empty()) _targets.erase(it);
}

void ActionManager::removeAllActions() {
    // The nodes are copied out first because removing a node's actions can erase its entry, which
    // would break a loop over the map itself.
    std::vector<Node*> targets;
    for (auto& [node, element] : _targets) targets.push_back(const_cast<Node*>(node));
    for (Node* n : targets) removeAllActionsFromTarget(n);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (auto& [node, element] : _targets) n += element.actions.size();
    return n;
}

// Has no effect on a node without an entry; the paused argument of its next addAction decides
// instead.
void ActionManager::pauseTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

void ActionManager::update(double dt) {
    // Targets in the order their first action arrived, so that a run is the
    // same whatever addresses the nodes got.
    std::vector<std::pair<unsigned, const Node*>> order;
    order.reserve(_targets.size());
    for (auto& [node, element] : _targets)
        if (!element.paused && !element.actions.empty()) order.emplace_back(element.order, node);
    std::sort(order.begin(), order.end());

    _updating = true;
    for (auto& [unused, node] : order) {
        auto it = _targets.find(node);
        if (it == _targets.end() || it->second.paused) continue;
        // Actions started during this pass wait for the next frame.
        RefVector<Action> snapshot = it->second.actions;
        RefPtr<Node> keepTarget(const_cast<Node*>(node));
        for (Action* action : snapshot) {
            it = _targets.find(node);
            if (it == _targets.end() || it->second.paused) break;
            if (!it->second.actions.contains(action)) continue;
            action->step(dt);
            it = _targets.find(node);
            // An action removed during its own step was already stopped by that removal; the
            // contains test avoids a second stop().
            if (it != _targets.end() && action->isDone() && it->second.actions.contains(action)) {
                RefPtr<Action> keep(action);
                it->second.actions.eraseObject(action);
                action->stop();
            }
        }
    }
    _updating = false;
    // The paused flag and order number go with the entry, so a node that returns later is stepped
    // after those still here.
    for (auto it = _targets.begin(); it != _targets.end();) {
        if (it->second.actions.empty()) it = _targets.erase(it);
        else ++it;
    }
}

}  // namespace engine
