#pragma once

class QThreadPool;

// The workers that list folders and copy, move, delete and write files for
// the folder tools: a small pool of their own, so a long split never waits
// behind thumbnails and never takes the imaging workers.
QThreadPool &fileWorkPool();
