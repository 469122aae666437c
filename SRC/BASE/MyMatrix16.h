// 4x4 matrices as arrays of 16 floats or doubles; used by the cameras and the GL code.
#pragma once

class MyMatrix16 {
public:
    static void SetIdentityd(double* m);
    static void SetIdentityf(float* m);
};
