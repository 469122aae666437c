#!/usr/bin/python3
# The Locus selection of a region box and an expression, computed with numpy from the block the
# test writes: in = n (int32), translate (3 float32), scale (3 float32), positions (n x 3 float32),
# IDs (n int32); out = the count (int32) and the chosen IDs in index order (int32).
import sys
import numpy as np

with open(sys.argv[1], "rb") as f:
    n = int(np.frombuffer(f.read(4), dtype=np.int32)[0])
    t = np.frombuffer(f.read(12), dtype=np.float32)
    s = np.frombuffer(f.read(12), dtype=np.float32)
    p = np.frombuffer(f.read(12 * n), dtype=np.float32).reshape(n, 3)
    ids = np.frombuffer(f.read(4 * n), dtype=np.int32)
# The box from -0.5 to 0.5 placed by translate and scale (no turn): (p - t) / s, in float32
# as the program maps it (its scales are powers of two here, so the division is exact).
q = (p - t) / s
inside = np.all((q > np.float32(-0.5)) & (q < np.float32(0.5)), axis=1)
# The expression "return flag == 1 and x + 2 * y - z > 0.1", evaluated in double as Lua does.
d = p.astype(np.float64)
chosen = inside & (d[:, 0] + 2 * d[:, 1] - d[:, 2] > 0.1)
out = ids[chosen].astype(np.int32)
with open(sys.argv[2], "wb") as f:
    f.write(np.int32(out.size).tobytes())
    f.write(out.tobytes())
