"""One-dimensional solute transport in a column, from Python.

The schemes of ade1d, the exact solution, the models of ade1d-fit and the fit itself, on
NumPy arrays, from the same C++ libraries as the programs.
"""
from ._ade1d import __version__

__all__ = ["__version__"]

# Runs
from ._ade1d import OutputFile, Parameters, RunResult, read_output, run

__all__ += ["OutputFile", "Parameters", "RunResult", "read_output", "run"]

# The exact solution
from ._ade1d import exact

__all__ += ["exact"]

# The fit and the models
from ._ade1d import FitResult, fit, model


def _fit_to_params(self, points=100):
    """The fitted values as ade1d.Parameters, read from the text of to_params_text(points)."""
    return Parameters.from_text(self.to_params_text(points))


FitResult.to_params = _fit_to_params
__all__ += ["FitResult", "fit", "model"]
