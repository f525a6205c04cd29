// The application: one static object that runs the main dialog modally and ends.
#pragma once
#include "framework/Framework.h"

class CVantoroApp : public CWinApp {
public:
    CVantoroApp();
    BOOL InitInstance() override;
};
