#pragma once
// What the Java side's calls into the game do. The exported JNI entry points
// ("Java_org_tidepool_sys_GameFunc_" + name, and JNI_OnLoad, which hands the
// VM to the bridge) forward here; they may arrive on any Java thread, so each
// effect runs on the game's main thread (MainThreadQueue).
namespace GameFunc {

inline constexpr const char* EVENT_SHARE_CALL = "event_share_call";

// A share finished: dispatches "event_share_call" without data.
void shareCall();
// The Java side quits the app: the engine's main loop ends.
void exitApp();

}  // namespace GameFunc
