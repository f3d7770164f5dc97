#include "app/my_app.h"

// The application object; the framework runs it when the program starts.
CMyApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
