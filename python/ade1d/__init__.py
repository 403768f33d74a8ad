"""One-dimensional solute transport in a column, from Python.

The schemes of ade1d, the exact solution, the models of ade1d-fit and the fit itself, on
NumPy arrays, from the same C++ libraries as the programs.
"""
from ._ade1d import __version__

__all__ = ["__version__"]

# The fit and the models
from ._ade1d import FitResult, fit, model


def _fit_to_params(self, points=100):
    """The fitted values as ade1d.Parameters, read from the text of to_params_text(points)."""
    from . import _ade1d
    parameters = getattr(_ade1d, "Parameters", None)
    if parameters is None or not hasattr(parameters, "from_text"):
        raise NotImplementedError("this build of ade1d has no Parameters.from_text; use to_params_text()")
    return parameters.from_text(self.to_params_text(points))


FitResult.to_params = _fit_to_params
__all__ += ["FitResult", "fit", "model"]
