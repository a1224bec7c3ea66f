#pragma once
// Timestamped marks in the log around the start of the app and its scenes:
// one line of the local date and time of the game's wall clock and a tag.

// "TimeData:Y1-2026,M1-12,D1-23,H1-14,Min1- 5,S1- 9\t\tAPP_START"
void logTimeMark(const char* tag);
