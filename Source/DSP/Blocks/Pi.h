/*
 * Pi to double precision, as one inline constant shared across translation units.
 */
#pragma once

inline constexpr double kPi = 3.14159265358979323846;
