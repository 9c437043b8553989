<?php include 'Config.inc'; ?>
<!DOCTYPE html>
<html>
<head>
  <title><?php echo SHOP_NAME; ?></title>
  <?php if (defined('NEWSLETTER_LIST')) { ?><script src="js/newsletter.js" defer></script><?php } ?>
</head>
<body>
  <h1><?php echo SHOP_NAME; ?></h1>
  <?php include 'inc/products.php'; ?>
  <?php include 'inc/footer.php'; ?>
</body>
</html>
