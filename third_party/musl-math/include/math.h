/* The few <math.h> names musl's maths sources use, the same on every target: without the
   platform's header (glibc's declares internal names such as __sin with other signatures, and
   each toolchain's defines float_t its own way). Only the musl_math objects see this file. */
#pragma once
#define NAN __builtin_nanf("")
#define INFINITY __builtin_inff()
#define HUGE_VAL __builtin_huge_val()
#define HUGE_VALF __builtin_huge_valf()
#define M_PI_2 1.57079632679489661923
#define FP_NAN 0
#define FP_INFINITE 1
#define FP_ZERO 2
#define FP_SUBNORMAL 3
#define FP_NORMAL 4
#define fpclassify(x) __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, x)
#define isnan(x) __builtin_isnan(x)
#define isinf(x) __builtin_isinf(x)
#define isfinite(x) __builtin_isfinite(x)
#define signbit(x) __builtin_signbit(x)
#define predict_true(x) __builtin_expect(!!(x), 1)
typedef float float_t;
typedef double double_t;
double fabs(double);
float fabsf(float);
double sqrt(double);
float sqrtf(float);
double scalbn(double, int);
float scalbnf(float, int);
double floor(double);
float floorf(float);
double sin(double);
double cos(double);
float sinf(float);
float cosf(float);
double atan(double);
float atanf(float);
