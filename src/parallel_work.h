// Running independent pieces of work side by side: for_each_in_parallel, now over the persistent worker pool (worker_pool.h).
#pragma once

#include "worker_pool.h"
