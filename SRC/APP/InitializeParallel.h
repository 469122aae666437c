// The two start-up threads of the main object: A builds most non-window components, B reads
// the configuration and recent-files files. Each sets its finished flag as its last action.
#pragma once
#include <atomic>
#include <thread>

class Main_cls;

class InitializeParallel_cls {
public:
    enum Kind { KindA = 0, KindB = 1 };
    explicit InitializeParallel_cls(int kind) : mKind(kind) {}
    ~InitializeParallel_cls();
    // Stores both and starts the thread; false when it could not be created.
    bool SetParameters(std::atomic<bool>* finished, Main_cls* main);
    int Entry();
    void InitializeParallel();

private:
    int mKind;
    std::atomic<bool>* mpbFinished = nullptr;
    Main_cls* mpCMain = nullptr;
    std::thread mThread;
};

using InitializeParallelB_cls = InitializeParallel_cls;
