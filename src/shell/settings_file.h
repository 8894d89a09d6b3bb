#pragma once
// Settings file TOMOMEMO.INI: filled in by the friends/settings work.
