// The enemies' makers, one for each behaviour of the table of kinds, handed
// to the actor list. Every program that reads a stage calls this first.
#pragma once

void RegisterEnemyMakers();
