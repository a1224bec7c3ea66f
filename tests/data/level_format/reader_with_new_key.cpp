// A level reader that has learnt a key the format document does not list yet:
// levels.format_catches_undocumented expects the check to name it.
bool GameMap::initMapFromJson(const Json& document, int level, const std::string& name) {
    readInt(_document, "moveLimit", _moveLimit);
    readInt(_document, "bonusMoves", _bonusMoves);
    return true;
}
