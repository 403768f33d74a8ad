# The types of the compiled module ade1d._ade1d.
__version__: str

# The exact solution
from typing import overload

import numpy as np
import numpy.typing as npt

@overload
def exact(x: float, t: float, *, v: float, D: float, k: float = 0.0, inlet: float = 1.0, initial: float = 0.0,
          length: float = 1.0, semi_infinite: bool = False) -> float: ...
@overload
def exact(x: npt.ArrayLike, t: npt.ArrayLike, *, v: float, D: float, k: float = 0.0, inlet: float = 1.0,
          initial: float = 0.0, length: float = 1.0, semi_infinite: bool = False) -> npt.NDArray[np.float64]: ...
