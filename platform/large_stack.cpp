/*
 * Lends one call a bigger stack: a Job on the caller's stack carries the function and its context
 * to a new thread and any exception back. The join keeps that Job alive for as long as the thread
 * uses it.
 */
#include "platform/large_stack.h"

#include <pthread.h>

#include <exception>

namespace platform {
namespace {

struct Job {
  void (*fn)(void*);
  void* context;
  std::exception_ptr thrown;
};

void* run_job(void* p) {
  auto* job = static_cast<Job*>(p);
  try {
    job->fn(job->context);
  } catch (...) {
    // An exception that left a thread's start function would end the process.
    job->thrown = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_large_stack(void (*fn)(void*), void* context) {
  Job job{fn, context, nullptr};
  pthread_attr_t attributes;
  bool started = false;
  pthread_t thread;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, kLargeStackSize) == 0 &&
              pthread_create(&thread, &attributes, run_job, &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  // fn has not run yet on this path, so it still runs exactly once.
  if (!started) {
    fn(context);
    return;
  }
  pthread_join(thread, nullptr);
  if (job.thrown) std::rethrow_exception(job.thrown);
}

}  // namespace platform
