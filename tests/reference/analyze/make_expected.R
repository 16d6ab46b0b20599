# The expected results of `zelvant analyze` on the bundled reviews, from
# metafor: for every review, measure and model, the whole JSON the command
# writes (per study yi, vi, sei, CI, weight; the model; the heterogeneity
# intervals; the natural scale). Tests compare the command's JSON with these
# files and do not need R.
#   Rscript tests/reference/analyze/make_expected.R
# (Debian: r-base-core r-cran-metafor r-cran-jsonlite; metafor 3.8.1 made the files kept.)
# expected/REVIEW.json holds each case of a review: its name, the command's
# arguments beside --format json, and the result (12 significant digits).
suppressMessages(library(metafor))
suppressMessages(library(jsonlite))
here <- local({
  file <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
  dirname(normalizePath(file))
})
review <- function(name) file.path(here, "reviews", name)

# Each review: the file read as a researcher reads it in R, its columns under
# escalc's names, the command's arguments, and the measures and models to try.
random <- c("DL", "REML", "ML", "PM", "HS", "SJ", "HE", "EB")
reviews <- list(
  list(file = "bcg-vaccine.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$Author, ai = d$TB_vaccinated, bi = d$NoTB_vaccinated,
                    ci = d$TB_control, di = d$NoTB_control) },
       args = c("--columns", "ai=TB_vaccinated,bi=NoTB_vaccinated,ci=TB_control,di=NoTB_control",
                "--label", "Author"),
       measures = c("OR", "RR", "RD", "PETO"), mh = c("OR", "RR", "RD"), peto = TRUE),
  list(file = "bcg-events-empty-cells.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$study, ai = d$events1, bi = d$total1 - d$events1,
                    ci = d$events2, di = d$total2 - d$events2) },
       args = character(0), measures = c("OR", "RR"), mh = c("OR"), peto = FALSE),
  list(file = "stroke-units-normand.tsv",
       read = function(f) { d <- read.delim(f)
         data.frame(study = d$Study, m1i = d$m1i, sd1i = d$sd1i, n1i = d$n1i, m2i = d$m2i,
                    sd2i = d$sd2i, n2i = d$n2i) },
       args = character(0), measures = c("MD", "SMD", "ROM"), mh = character(0), peto = FALSE),
  list(file = "adherence-molloy-european.csv",
       read = function(f) { d <- read.csv2(f)
         data.frame(study = d$authors, ri = d$r, ni = d$n) },
       args = character(0), measures = c("ZCOR", "COR"), mh = character(0), peto = FALSE),
  list(file = "aneurysm-pritz.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$authors, xi = d$events, ni = d$total) },
       args = character(0), measures = c("PLO", "PR"), mh = character(0), peto = FALSE),
  list(file = "warfarin-hart-rates.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$study, x1i = d$events1, t1i = d$time1, x2i = d$events2,
                    t2i = d$time2) },
       args = character(0), measures = c("IRR"), mh = character(0), peto = FALSE),
  list(file = "writing-to-learn-effects.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$author, yi = d$effect, vi = d$variance) },
       args = character(0), measures = c("GEN"), mh = character(0), peto = FALSE),
  list(file = "writing-to-learn-se.csv",
       read = function(f) { d <- read.csv(f)
         data.frame(study = d$author, yi = d$yi, vi = d$se^2) },
       args = character(0), measures = c("GEN"), mh = character(0), peto = FALSE)
)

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

back <- function(measure) {
  switch(measure, OR = , RR = , ROM = , IRR = , PETO = exp, ZCOR = transf.ztor,
         PLO = transf.ilogit, NULL)
}

number <- function(x) if (is.null(x) || length(x) == 0 || !is.finite(x)) NA else unname(x)

result <- function(d, measure, method, kh, level = 95) {
  es <- effects(d, measure)
  kept <- which(!is.na(es$yi) & !is.na(es$vi))
  omitted <- which(is.na(es$yi) | is.na(es$vi))
  test <- if (kh) "knha" else "z"
  fit <- switch(method,
    MH = rma.mh(ai = ai, bi = bi, ci = ci, di = di, data = d, measure = measure, level = level),
    PETO = rma.peto(ai = ai, bi = bi, ci = ci, di = di, data = d, level = level),
    # Root finding (PM's tau2) to a tight tolerance rather than uniroot's
    # default of 1.2e-4: the reference is then the exact root.
    rma(yi, vi, data = es, method = method, test = test, level = level,
        control = list(tol = 1e-12)))
  yi <- as.numeric(fit$yi)
  vi <- as.numeric(fit$vi)
  sei <- sqrt(vi)
  z <- qnorm(1 - (1 - level / 100) / 2)
  w <- as.numeric(weights(fit))
  f <- back(measure)
  studies <- lapply(seq_along(kept), function(j) {
    s <- list(study = d$study[kept[j]], row = kept[j] + 1, yi = yi[j], vi = vi[j],
              sei = sei[j], ci_lb = yi[j] - z * sei[j], ci_ub = yi[j] + z * sei[j],
              weight = w[j])
    s$transformed <- if (is.null(f)) NULL else
      list(yi = f(yi[j]), ci_lb = f(yi[j] - z * sei[j]), ci_ub = f(yi[j] + z * sei[j]))
    s
  })
  p <- predict(fit)
  # The Q-profile limits to a tight tolerance too (confint's default is 1.2e-4).
  ci <- if (method %in% random) confint(fit, control = list(tol = 1e-12))$random else NULL
  limit <- function(row, column) if (is.null(ci)) NA else number(ci[row, column])
  model <- list(estimate = number(fit$beta[1]), se = number(fit$se[1]))
  model[[if (kh) "tval" else "zval"]] <- number(fit$zval[1])
  model$df <- if (kh) number(fit$k - fit$p) else NA
  model <- c(model, list(
    pval = number(fit$pval[1]), ci_lb = number(fit$ci.lb[1]), ci_ub = number(fit$ci.ub[1]),
    pi_lb = number(p$pi.lb), pi_ub = number(p$pi.ub), tau2 = number(fit$tau2),
    tau2_ci_lb = limit("tau^2", "ci.lb"), tau2_ci_ub = limit("tau^2", "ci.ub"),
    tau = number(sqrt(fit$tau2)), I2 = number(fit$I2),
    I2_ci_lb = limit("I^2(%)", "ci.lb"), I2_ci_ub = limit("I^2(%)", "ci.ub"),
    H2 = number(fit$H2), QE = number(fit$QE), QE_df = number(fit$k - fit$p),
    QE_p = number(fit$QEp)))
  transformed <- if (is.null(f)) NULL else
    list(estimate = f(model$estimate), ci_lb = f(model$ci_lb), ci_ub = f(model$ci_ub),
         pi_lb = if (is.na(model$pi_lb)) NA else f(model$pi_lb),
         pi_ub = if (is.na(model$pi_ub)) NA else f(model$pi_ub))
  list(measure = measure, method = method, test = if (kh) "t" else "z", level = level,
       k = length(kept),
       omitted = lapply(omitted, function(i) list(row = i + 1, study = d$study[i])),
       studies = studies, model = model, transformed = transformed)
}

for (r in reviews) {
  cases <- list()
  d <- r$read(review(r$file))
  runs <- list()
  for (measure in r$measures) {
    for (method in c("FE", random)) runs[[length(runs) + 1]] <- list(measure, method, FALSE)
    for (method in c("DL", "REML")) runs[[length(runs) + 1]] <- list(measure, method, TRUE)
  }
  for (measure in r$mh) runs[[length(runs) + 1]] <- list(measure, "MH", FALSE)
  if (r$peto) runs[[length(runs) + 1]] <- list("PETO", "PETO", FALSE)
  for (run in runs) {
    measure <- run[[1]]; method <- run[[2]]; kh <- run[[3]]
    name <- paste0(measure, "-", method, if (kh) "-kh" else "")
    args <- c(r$args, "--measure", measure, "--method", method, if (kh) "--knapp-hartung")
    cases[[length(cases) + 1]] <- list(name = name, args = args,
                                       result = suppressWarnings(result(d, measure, method, kh)))
  }
  json <- toJSON(list(file = r$file, cases = cases), auto_unbox = TRUE, null = "null",
                 na = "null", digits = I(12))
  writeLines(json, file.path(here, "expected", sub("\\.[a-z]+$", ".json", r$file)))
}
