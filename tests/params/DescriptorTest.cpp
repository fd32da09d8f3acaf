/*
 * Checks the defaults that a freshly built parameter descriptor carries.
 */
#include <gtest/gtest.h>
#include "PARAMS/ParamDescriptor.h"

TEST (ParamDescriptor, ConstructorValues)
{
    ParamDescriptor d;
    EXPECT_EQ (d.lastChoiceIndex, 127);
    EXPECT_DOUBLE_EQ (d.defaultNormalised, 0.5);
}
