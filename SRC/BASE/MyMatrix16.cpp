// 4x4 identity matrices for the cameras and the GL code.
#include "BASE/MyMatrix16.h"

template <typename T>
static void SetIdentity(T* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? T(1) : T(0);
}

void MyMatrix16::SetIdentityd(double* m) { SetIdentity(m); }
void MyMatrix16::SetIdentityf(float* m) { SetIdentity(m); }
