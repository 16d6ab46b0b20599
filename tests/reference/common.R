# What the reference scripts share; each sources it from the source tree:
#   source("tests/reference/common.R")
# The review inputs are in tests/data/reviews/ (reviews.R wrote them from the
# data sets published with metafor); the scripts read them from there, as the
# tests do.
suppressPackageStartupMessages(library(metafor))
if (!file.exists("tests/reference/common.R")) stop("run the script from the source tree")
reviews <- "tests/data/reviews"
reviewPath <- function(name) file.path(reviews, name)

# A number as round-trip double text (%.17g); NA where there is none.
exactText <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

# escalc for a measure from a review's columns under escalc's own names.
effects <- function(d, measure) {
  switch(measure,
    OR = , RR = , RD = , PETO = escalc(measure, ai = ai, bi = bi, ci = ci, di = di, data = d),
    MD = , SMD = , ROM = escalc(measure, m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i,
                                sd2i = sd2i, n2i = n2i, data = d),
    ZCOR = , COR = escalc(measure, ri = ri, ni = ni, data = d),
    PLO = , PR = escalc(measure, xi = xi, ni = ni, data = d),
    IRR = escalc(measure, x1i = x1i, t1i = t1i, x2i = x2i, t2i = t2i, data = d),
    GEN = escalc("GEN", yi = yi, vi = vi, data = d))
}

# The line each script ends with: which metafor and R made the files.
madeWith <- function() {
  cat("metafor", as.character(packageVersion("metafor")), "on", R.version.string, "\n")
}

# Each review file read as a researcher reads it in R, with its columns also
# under escalc's names (study for the labels) beside its own.
readReview <- function(file) {
  path <- reviewPath(file)
  d <- if (grepl("\\.tsv$", file)) read.delim(path)
       else if (grepl("-european\\.csv$", file)) read.csv2(path)
       else read.csv(path)
  counts <- function(d) transform(d, ai = events1, bi = total1 - events1, ci = events2,
                                  di = total2 - events2)
  named <- list(
    "bcg-own-headers.csv" = function(d) transform(d, study = Author, ai = TB_vaccinated,
                                                  bi = NoTB_vaccinated, ci = TB_control,
                                                  di = NoTB_control),
    "bcg-empty-cells.csv" = counts,
    "nielweise2007.csv" = counts,
    "normand1999.tsv" = function(d) transform(d, study = Study),
    "molloy2014-european.csv" = function(d) transform(d, study = authors, ri = r, ni = n),
    "pritz1997.csv" = function(d) transform(d, study = authors, xi = events, ni = total),
    "hart1999.csv" = function(d) transform(d, x1i = events1, t1i = time1, x2i = events2,
                                           t2i = time2),
    "bangertdrowns2004-variances.csv" = function(d) transform(d, study = author, yi = effect,
                                                              vi = variance),
    "bangertdrowns2004-se.csv" = function(d) transform(d, study = author, vi = se^2))
  if (is.null(named[[file]])) d else named[[file]](d)
}
