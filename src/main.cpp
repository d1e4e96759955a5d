#include "platform/app/App.h"

int main(int argc, char** argv) { return tf::RunApp(argc, argv); }
