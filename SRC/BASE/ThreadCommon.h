// Splits a loop over items among the pool's worker threads: how many workers, which index range
// each takes, and the wait for their finished flags. Used by interpolation, colouring, filters,
// depth sort, shadows, sticks and the ASCII reader.
#pragma once
#include <atomic>
#include <functional>

// Set when the main window closes: long loops stop on it and no new read starts.
extern std::atomic<bool> GbQuitApplication;

class ThreadCommon_cls {
public:
    // Number of processors, set once when the main window is built.
    static int msCPUCount;

    // Number of workers for size items: 1 up to 10,000, 2 up to 100,000, 3 up to 1,000,000,
    // 4 up to 10,000,000, 5 up to 100,000,000, else 6; 4 to 6 doubled with 13 or more CPUs; at most 16.
    static int GetThreadCount(int size);
    // A new array of count finished flags, all false (count is set from size). Worker i stores
    // true into flag i with release order as its last action; the flags are handed to
    // WaitThreadsAndDeleteFlag, which frees them.
    static std::atomic<bool>* GetNewPCbFinishList(int& count, int size);
    // The index range [first, end) of worker i of count over size items; the last one takes the remainder.
    static void GetIniAndFin(int& first, int& end, int i, int count, int size);
    // Returns when all count flags are true (woken by the pool as its tasks finish; milliseconds
    // scales only the backstop for flags set outside the pool), then frees the array.
    static void WaitThreadsAndDeleteFlag(std::atomic<bool>* flags, int count, int milliseconds);

    // Runs work on a pool thread (a new one only when none is idle); failure to create a thread
    // ends the program with "Can't create thread".
    static void StartDetached(std::function<void()> work);
    // The whole pattern: splits size items over workers, runs work(first, end) on each range in
    // its own pool task, and waits for all of them.
    static void RunSplit(int size, const std::function<void(int first, int end)>& work, int milliseconds = 1);
};
