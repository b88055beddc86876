/*
 * Defines the one game record that the game's code shares.
 */
#include "game/state.h"

GameState game;
