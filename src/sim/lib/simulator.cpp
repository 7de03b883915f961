// The simulator's servers live in this folder.
