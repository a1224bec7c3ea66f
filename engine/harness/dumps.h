#pragma once
// What the harness reads out of a running game: the scene tree and the
// profile as JSON, and the node that `press` aims at.
#include <string>

#include "engine/core/json.h"

namespace engine {

class KeyValueStore;
class Node;

// {"type", "name", "tag", "x", "y", "worldX", "worldY", "visible", "opacity",
// "frame", "text", "children"} for `node` and its subtree, children in
// drawing order. Coordinates keep three decimals; whole ones are integers.
// The members stay in that order, for people reading the dump.
nlohmann::ordered_json dumpSceneTree(Node* node);
// Every key with its value in its own type.
Json dumpProfile(const KeyValueStore& store);
// The visible node named `name` that is drawn top-most in `root`'s tree
// (itself included), or null. Nodes below an invisible one are not visible.
Node* findTopmostVisibleNode(Node* root, const std::string& name);
// The indented text of a dump. Text that is not UTF-8 (a damaged profile
// string, a layout's name) comes out with U+FFFD for each bad byte: a dump
// never fails on what it reads.
template <class Document>
std::string formatDump(const Document& document) {
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
// Writes the JSON text of a dump; false with the reason in `error`.
bool writeTextFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace engine
