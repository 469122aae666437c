// Start-up threads. The main thread polls the finished flag and then joins the thread, so
// nothing of it outlives the construction of the main object.
#include "APP/InitializeParallel.h"
#include "APP/Main.h"
#include <system_error>

InitializeParallel_cls::~InitializeParallel_cls()
{
    if (mThread.joinable())
        mThread.join();
}

bool InitializeParallel_cls::SetParameters(std::atomic<bool>* finished, Main_cls* main)
{
    mpbFinished = finished;
    mpCMain = main;
    try {
        mThread = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int InitializeParallel_cls::Entry()
{
    InitializeParallel();
    mpbFinished->store(true, std::memory_order_release);
    return 0;
}

void InitializeParallel_cls::InitializeParallel()
{
    if (mKind == KindA)
        mpCMain->InitializeParallelA();
    else
        mpCMain->InitializeParallelB();
}
