#pragma once
// The Java side's lives notification: while the game is in the background
// it may tell the player when the lives are full again.
#include "engine/core/ref.h"

class NoticeHelper : public engine::Ref {
public:
    static NoticeHelper* getInstance();
    static void purge();

    // True when the game goes to the background, false when it returns.
    void setHelperState(bool background);
    void setHelperSecondToFull(int seconds);

private:
    NoticeHelper() = default;
};
