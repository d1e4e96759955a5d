#include "scenes/GameMain.h"

int main(int argc, char** argv) { return tf::RunGame(argc, argv); }
