# Reference draw orders for the depth-sort test: keys as the drawer defines them, computed in
# single precision, then numpy's stable argsort. Usage: zsort_oracle.py IN OUT
# IN: int32 n, step, sortType, keyMode; float32 camera[3], direction[3]; float32 pos[n][3]; uint8 classes[n]
# OUT: int32 count, then count particle indices.
import sys
import numpy as np

raw = open(sys.argv[1], 'rb').read()
n, step, sort_type, key_mode = np.frombuffer(raw, np.int32, 4)
cam = np.frombuffer(raw, np.float32, 3, 16)
vdir = np.frombuffer(raw, np.float32, 3, 28)
pos = np.frombuffer(raw, np.float32, 3 * n, 40).reshape(n, 3)
classes = np.frombuffer(raw, np.uint8, n, 40 + 12 * n)

if sort_type == 3:
    idx = np.arange(0, n, step)
    keys = classes[idx].astype(np.float32)
else:
    idx = np.arange(0, n - n % step, step)
    p = pos[idx]
    if key_mode == 1:
        keys = (p[:, 0] * vdir[0] + p[:, 1] * vdir[1]) + p[:, 2] * vdir[2]
    else:
        d = p - cam
        keys = (d[:, 0] * d[:, 0] + d[:, 1] * d[:, 1]) + d[:, 2] * d[:, 2]
    if sort_type == 1:
        keys = -keys
    keys = keys.astype(np.float32)
    keys[keys == 0] = 0  # -0 and +0 are one key
order = idx[np.argsort(keys, kind='stable')]
with open(sys.argv[2], 'wb') as f:
    f.write(np.int32(len(order)).tobytes())
    f.write(order.astype(np.int32).tobytes())
