#include "experiment/experiment_driver.h"

void RunStartCommand(CWnd& /*mainFrame*/) {}
