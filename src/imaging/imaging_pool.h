#pragma once

class QThreadPool;

// The workers that decode, scale and encode pictures: a bounded pool of its
// own, so a batch of photos never starves the rest of the program's threads.
inline constexpr int kMaxImagingThreads = 5;

// Created on first use from any thread; it finishes its jobs when the
// application object goes.
QThreadPool &imagingPool();
