#include "sound/cue_player.h"

CuePlayer::CuePlayer() = default;
CuePlayer::~CuePlayer() = default;

bool CuePlayer::open_output() { return false; }

void CuePlayer::play(const QString&) {}
