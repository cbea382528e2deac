// Stand-in: pthread_t is a pointer, as on macOS and the BSDs (glibc's own is an integer).
#pragma once

#define pthread_t orbelin_glibc_pthread_t
#define pthread_create orbelin_glibc_pthread_create
#define pthread_join orbelin_glibc_pthread_join
#include_next <pthread.h>
#undef pthread_t
#undef pthread_create
#undef pthread_join

typedef struct orbelin_stand_in_thread* pthread_t;
extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
extern "C" int pthread_join(pthread_t, void**);
